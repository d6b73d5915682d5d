#pragma once
// The demo's steps on a running game, apart from the window and the folders the
// `demo` sub-command sets up (cli/Commands.h).

#include <functional>
#include <iosfwd>
#include <string>

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::cli {

// Writes one screenshot of what the player sees; false with a message.
using DemoScreenshot = std::function<bool(Orvane::Toppleyard::Game& game, const std::string& file,
                                          std::string* error)>;

// Drives the game through the demo as a player would: scan and place the board,
// build a track with every tool, play it and rewind it, writing the screenshots
// into `outDir` with `shoot`. What it does goes to `out`; the first step that
// fails (a missing or refused control included) is named on `err` and ends the
// demo with 1. 0 when every step went as it should.
int RunDemoOn(Orvane::Toppleyard::Game& game, const std::string& outDir,
              const DemoScreenshot& shoot, std::ostream& out, std::ostream& err);

}  // namespace Orvane::Toppleyard::cli
