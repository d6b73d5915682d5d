#include "platform/Preferences.h"

#include <sys/stat.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/Log.h"
#include "platform/Utf8.h"

namespace ty {

namespace {

// A string that is not UTF-8 is written as the list of its bytes (JSON text holds only
// UTF-8); read back, such a list is the string again.
std::optional<std::string> BytesOf(const nlohmann::json& list) {
    std::string bytes;
    for (const auto& b : list) {
        if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) return std::nullopt;
        bytes += static_cast<char>(b.get<std::uint8_t>());
    }
    return bytes;
}

}  // namespace

Preferences::Preferences(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    Load();
}

void Preferences::Load() {
    if (path_.empty()) return;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) return;  // nothing stored yet
    auto read = ReadTextFile(path_, kMaxFileBytes);
    if (!read) {
        SetAside("it cannot be read: " + read.error());
        return;
    }
    auto doc = nlohmann::json::parse(read.value(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        SetAside("it is damaged");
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
        } else if (v.is_array()) {
            if (auto bytes = BytesOf(v)) values_[key] = std::move(*bytes);
        }
    }
}

void Preferences::SetAside(std::string reason) {
    keptAside_.emplace();
    keptAside_->reason = std::move(reason);
    auto moved = KeepAside(path_);
    if (moved) {
        keptAside_->keptAs = std::move(moved).value();
        if (log_)
            log_->Error("Preferences not read (" + keptAside_->reason + "); kept as " +
                        keptAside_->keptAs + ", the defaults apply");
        return;
    }
    // Left where it is, and never written over in this run.
    keptAside_->moveError = moved.error();
    holdWrites_ = true;
    if (log_) {
        log_->Error("Preferences not read (" + keptAside_->reason + ") and not moved aside (" +
                    moved.error() + "); they are kept in memory only");
    }
}

void Preferences::Flush() {
    if (path_.empty() || holdWrites_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : values_) {
        if (auto* i = std::get_if<int>(&v)) {
            doc[key] = *i;
        } else if (const auto& s = std::get<std::string>(v); utf8::IsValid(s)) {
            doc[key] = s;
        } else {
            doc[key] = std::vector<std::uint8_t>(s.begin(), s.end());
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

// True for either type, so GetInt on a key that holds a string still returns its fallback.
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
    // An absent key leaves the file untouched.
    if (it == values_.end()) return;
    values_.erase(it);
    Flush();
}

}  // namespace ty
