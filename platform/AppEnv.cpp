/*
 * Picks the data folder from the first non-empty source, without creating or checking it, and asks
 * the platform whether output reaches a terminal.
 */
#include "platform/AppEnv.h"

#include <unistd.h>

#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace ty {

std::string ResolveDataFolder(const std::string& explicitChoice) {
    if (!explicitChoice.empty()) return explicitChoice;
    // A variable that is set but empty counts as unset.
    if (const char* d = std::getenv("TOPPLEYARD_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/toppleyard";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/toppleyard";
    // Relative to the working directory, so the folder then depends on where the program is
    // started.
    return "./toppleyard-data";
}

bool StandardOutputIsTerminal() {
#if defined(__EMSCRIPTEN__)
    // Emscripten's isatty says yes to every standard stream; node knows better.
    const int terminal = EM_ASM_INT({
        var out = typeof process != 'undefined' ? process.stdout : null;
        return out && out.isTTY ? 1 : 0;
    });
    return terminal != 0;
#else
    return ::isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace ty
