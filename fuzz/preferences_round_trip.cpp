// libFuzzer target: the preference store written and read back through its public
// interface (platform/Preferences.h). The input is a few changes of the kind a player's
// actions make: integers of any value and strings of any bytes set under the game's keys,
// keys deleted, the store opened again from its file. After each, the store holds what a
// plain map would, and so does a store opened afresh on the same file: what is written
// reads back the same.
//
// Input: per change one byte for the kind (set an integer, set a string, delete, reopen)
// and one for the key, then four bytes of the integer, or a length byte and that many
// bytes of the string. At most eight changes, since every one is written to the disk.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The keys the game stores (board/DominoSession.h, prefs/Settings.h), and one more.
constexpr const char* kKeys[] = {"UnsavedChanges", "TrackTitle", "soundEnabled", "musicEnabled",
                                 "shadows"};

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    int32_t Int() {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u = (u << 8) | Byte();
        int32_t v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    std::string Bytes() {
        const size_t n = std::min<size_t>(Byte(), size_);
        std::string s(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        size_ -= n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

using Value = std::variant<int, std::string>;

void SameAs(const ty::Preferences& store, const std::map<std::string, Value>& expected) {
    for (const char* key : kKeys) {
        const auto it = expected.find(key);
        Require(store.HasKey(key) == (it != expected.end()));
        if (it == expected.end()) continue;
        if (const int* i = std::get_if<int>(&it->second)) {
            Require(store.GetInt(key, ~*i) == *i);
        } else {
            const std::string& s = std::get<std::string>(it->second);
            Require(store.GetString(key, s + "?") == s);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ty::TempFolder folder("toppleyard-fuzz-preferences-round-trip");
    static ty::Log log = [] {
        ty::Log l;
        l.SetEcho(false);
        return l;
    }();
    if (folder.path().empty()) std::abort();
    const std::string path = folder.File("preferences.json");
    std::remove(path.c_str());

    auto store = std::make_unique<ty::Preferences>(path, &log);
    std::map<std::string, Value> expected;
    Input in(data, size);
    for (int change = 0; change < 8 && !in.empty(); ++change) {
        const uint8_t kind = in.Byte() % 4;
        const std::string key = kKeys[in.Byte() % std::size(kKeys)];
        switch (kind) {
            case 0: {
                const int v = in.Int();
                store->SetInt(key, v);
                expected.insert_or_assign(key, v);
                break;
            }
            case 1: {
                std::string s = in.Bytes();
                store->SetString(key, s);
                expected.insert_or_assign(key, std::move(s));
                break;
            }
            case 2:
                store->DeleteKey(key);
                expected.erase(key);
                break;
            default:
                store = std::make_unique<ty::Preferences>(path, &log);
                break;
        }
        Require(store->lastWrite().ok());
        SameAs(*store, expected);
    }
    SameAs(ty::Preferences(path, &log), expected);
    log.Clear();
    return 0;
}
