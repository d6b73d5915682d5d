#pragma once
// The game's observable state as one JSON object, for scenario scripts,
// tests and outside checks. Keys are never renamed.

#include <nlohmann/json.hpp>

namespace Orvane::Toppleyard {

class Game;

nlohmann::ordered_json StateDump(Game& game);

// The value at a dotted path ("board.dominoes") or null when absent.
const nlohmann::ordered_json* FindInDump(const nlohmann::ordered_json& dump, std::string_view path);

}  // namespace Orvane::Toppleyard
