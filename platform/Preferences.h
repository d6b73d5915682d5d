#pragma once
// The preference store: integers and strings under string keys, kept in a
// file of the data folder. Every change is written through at once, atomically.
// A string reads back as it was set, whatever its bytes (one that is not UTF-8
// is kept as the list of its bytes). A value in the file that is neither a
// string, such a list nor an integer an int holds counts as absent. A file that
// cannot be read or is not a JSON object is moved aside (KeepAside) and the store
// starts empty: keptAside() says so, for the game to tell the player.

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

    // A preferences file found unusable when the store was made.
    struct KeptAside {
        std::string reason;     // why it could not be used, in words
        std::string keptAs;     // its new name in the same folder; empty when it could not move
        std::string moveError;  // why it could not move; then it is never written over
    };
    const std::optional<KeptAside>& keptAside() const { return keptAside_; }
    // The largest preferences file read.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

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
    void SetAside(std::string reason);

    std::string path_;
    Log* log_;
    std::map<std::string, Value, std::less<>> values_;
    Result<void> lastWrite_;
    std::optional<KeptAside> keptAside_;
    bool holdWrites_ = false;
    WriteTicket lastTicket_;
};

}  // namespace ty
