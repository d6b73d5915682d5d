#pragma once
// The preference store: integers and strings under string keys, kept in a
// file of the data folder. Every change is written through at once, atomically.
// A value in the file that is neither a string nor an integer an int holds
// counts as absent.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Files.h"

namespace ty {

class Log;

class Preferences {
public:
    // A store backed by `path`; an empty path keeps it in memory only.
    explicit Preferences(std::string path = {}, Log* log = nullptr);

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string value);
    void DeleteKey(std::string_view key);

    const std::string& path() const { return path_; }
    // The outcome of the last write (a full disk, a read-only folder).
    const Result<void>& lastWrite() const { return lastWrite_; }
    // The host's ticket for the last write that completed, to ask whether it has reached
    // lasting storage (HostStorage::Status); the zero ticket before the first.
    WriteTicket lastWriteTicket() const { return lastTicket_; }

private:
    using Value = std::variant<int, std::string>;
    void Load();
    void Flush();

    std::string path_;
    Log* log_;
    std::map<std::string, Value, std::less<>> values_;
    Result<void> lastWrite_;
    WriteTicket lastTicket_;
};

}  // namespace ty
