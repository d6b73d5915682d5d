#pragma once
// The application environment: where its data folder is.

#include <string>

namespace ty {

// The data folder from, in this order: an explicit choice (--data-dir), the
// TOPPLEYARD_DATA_DIR variable, $XDG_DATA_HOME/toppleyard,
// ~/.local/share/toppleyard.
std::string ResolveDataFolder(const std::string& explicitChoice);

}  // namespace ty
