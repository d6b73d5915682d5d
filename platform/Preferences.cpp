#include "platform/Preferences.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace ty {

Preferences::Preferences(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    Load();
}

void Preferences::Load() {
    if (path_.empty() || !FileExists(path_)) return;
    auto read = ReadTextFile(path_, 1u << 20);
    if (!read) {
        if (log_) log_->Error("Preferences not read: " + read.error());
        return;
    }
    auto doc = nlohmann::json::parse(read.value(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (log_) log_->Error("Preferences file is damaged and was ignored: " + path_);
        return;
    }
    for (auto& [key, v] : doc.items()) {
        if (v.is_number_unsigned()) {
            // Read as what it is: as a signed number 2^63 and more would wrap round.
            const auto n = v.get<std::uint64_t>();
            if (n <= INT32_MAX) values_[key] = static_cast<int>(n);
        } else if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            if (n >= INT32_MIN && n <= INT32_MAX) values_[key] = static_cast<int>(n);
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
        }
    }
}

void Preferences::Flush() {
    if (path_.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) {
            doc[key] = *i;
        } else {
            doc[key] = std::get<std::string>(v);
        }
    }
    auto written = WriteFileAtomicTicketed(
        path_, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    if (written) {
        lastWrite_ = {};
        lastTicket_ = written.value();
    } else {
        lastWrite_ = Failure{written.error()};
    }
    if (!lastWrite_ && log_) log_->Error("Preferences not saved: " + lastWrite_.error());
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

std::string Preferences::GetString(std::string_view key, std::string fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

void Preferences::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value{value});
    Flush();
}

void Preferences::SetString(std::string_view key, std::string value) {
    values_.insert_or_assign(std::string(key), Value{std::move(value)});
    Flush();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Flush();
}

}  // namespace ty
