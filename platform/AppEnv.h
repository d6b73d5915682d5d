#pragma once
// The application environment: where its data folder is, and what its output goes to.

#include <string>

namespace ty {

// The data folder from, in this order: an explicit choice (--data-dir), the
// TOPPLEYARD_DATA_DIR variable, $XDG_DATA_HOME/toppleyard,
// ~/.local/share/toppleyard.
std::string ResolveDataFolder(const std::string& explicitChoice);

// True when the standard output is a terminal (worth a progress line), not a pipe or a
// file; under node (the web build's command line) node's own answer.
bool StandardOutputIsTerminal();

}  // namespace ty
