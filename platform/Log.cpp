#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace ty {

Log::Log() {
    logger_ = std::make_shared<spdlog::logger>(
        "toppleyard", std::make_shared<spdlog::sinks::stderr_color_sink_st>());
    logger_->set_pattern("[%L] %v");
    infoLogger_ = logger_;
}

void Log::SetStreams(LogStreams streams) {
    if (streams == LogStreams::StandardError) {
        infoLogger_ = logger_;
        return;
    }
    if (infoLogger_ != logger_) return;
    infoLogger_ = std::make_shared<spdlog::logger>(
        "toppleyard", std::make_shared<spdlog::sinks::stdout_color_sink_st>());
    infoLogger_->set_pattern("[%L] %v");
}

Log::~Log() = default;

void Log::Write(LogLevel level, std::string_view message) {
    std::string line = level == LogLevel::Error ? "error: " : "info: ";
    line.append(message);
    lines_.push_back(std::move(line));
    if (lines_.size() > kMaxKept) lines_.pop_front();
    if (echo_) {
        if (level == LogLevel::Error) {
            logger_->error("{}", message);
        } else {
            infoLogger_->info("{}", message);
        }
    }
}

bool Log::Contains(std::string_view text) const {
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace ty
