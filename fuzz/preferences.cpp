// libFuzzer target: any bytes as the preference file. Loading it and reading what was
// loaded must never crash or trip a sanitizer. (No write back: every write of the store is
// flushed to the disk, which would leave the fuzzer a few hundred runs a second.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ty::TempFolder folder("toppleyard-fuzz-preferences");
    static ty::Log log = [] {
        ty::Log l;
        l.SetEcho(false);
        return l;
    }();
    if (folder.path().empty()) std::abort();
    const std::string path = folder.File("preferences.json");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ty::Preferences prefs(path, &log);
    // The keys the game reads, as the game reads them.
    static_cast<void>(prefs.GetInt("UnsavedChanges"));
    static_cast<void>(prefs.GetInt("soundEnabled", 1));
    static_cast<void>(prefs.GetString("TrackTitle"));
    log.Clear();
    return 0;
}
