#pragma once
// The game's log: information and error lines, printed through spdlog and
// kept in memory (oldest first) for the state dump.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace spdlog {
class logger;
}

namespace ty {

enum class LogLevel { Info, Error };

// Where echoed lines go.
enum class LogStreams {
    StandardError,  // every line: standard output stays the program's own
    ByLevel,        // information to standard output, errors to standard error (a
                    // browser page, whose console shows the one as a log line and
                    // the other as an error)
};

class Log {
public:
    Log();
    ~Log();

    void Write(LogLevel level, std::string_view message);
    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    template <typename... A>
    void Infof(fmt::format_string<A...> f, A&&... args) {
        Info(fmt::format(f, std::forward<A>(args)...));
    }

    // Lines as "info: ..." / "error: ...", oldest first. Only the newest
    // kMaxKept lines are kept.
    const std::deque<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

    // Whether lines also go to standard error (on by default; tests and the
    // simulator turn it off).
    void SetEcho(bool echo) { echo_ = echo; }
    void SetStreams(LogStreams streams);

    static constexpr std::size_t kMaxKept = 5000;

private:
    std::deque<std::string> lines_;
    std::shared_ptr<spdlog::logger> logger_;      // standard error
    std::shared_ptr<spdlog::logger> infoLogger_;  // where information goes: logger_ or
                                                  // one on standard output
    bool echo_ = true;
};

}  // namespace ty
