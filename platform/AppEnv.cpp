#include "platform/AppEnv.h"

#include <cstdlib>

namespace ty {

std::string ResolveDataFolder(const std::string& explicitChoice) {
    if (!explicitChoice.empty()) return explicitChoice;
    if (const char* d = std::getenv("TOPPLEYARD_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/toppleyard";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/toppleyard";
    return "./toppleyard-data";
}

}  // namespace ty
