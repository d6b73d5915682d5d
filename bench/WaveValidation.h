#pragma once
// The wave-speed validation (bench/physics_wave_validation.cpp): straight chains over a table
// of pitches against the model of the domino wave and another rigid-body engine. Its table is
// chosen on the command line with --wave=short|full (bench/main.cpp):
//   short  five pitches from 14 to 54 mm, chains of 30 and 60 (the default, under a minute)
//   full   14 to 50 mm every 2 mm and 51 to 56 mm every 0.5 mm, chains of 40 and 120

namespace Orvane::Toppleyard::bench {

enum class WaveTable { Short, Full };

void SetWaveTable(WaveTable table);

}  // namespace Orvane::Toppleyard::bench
