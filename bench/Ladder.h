#pragma once
// The scale ladder (bench/ladder.cpp): the game at growing numbers of dominoes. Its cases are
// registered at start-up for one of three lengths, chosen on the command line with
// --ladder=smoke|short|full (bench/main.cpp):
//   smoke  every case on a few hundred dominoes, in seconds: shows the ladder builds and runs
//   short  the first 20 simulated seconds at 1k, 10k and 100k, undo/redo at 10k and 100k, the
//          game frame at 100k, the idle board at 100k and 1M (the default)
//   full   short, and the first 20 simulated seconds at 1M and a whole run of 100k

#include <optional>
#include <string_view>

namespace Orvane::Toppleyard::bench {

enum class LadderLength { Smoke, Short, Full };

// The length named `name`; nullopt for any other text.
std::optional<LadderLength> ParseLadderLength(std::string_view name);

// Registers the ladder's cases with Google Benchmark (before benchmark::Initialize).
void RegisterLadder(LadderLength length);

}  // namespace Orvane::Toppleyard::bench
