#pragma once
// The game in a window: SDL events, a real-time frame loop, the world and the
// interface drawn every frame and shown scaled to fit the desktop. ESC or closing the
// window quits, and so do SIGINT and SIGTERM (platform/Interrupt.h).

#include <iosfwd>
#include <string>

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::app {

struct PlayLoopOptions {
    int frames = 0;      // stop after this many frames; 0 runs until the player quits
    std::string script;  // a scenario script to run inside the window, optional
};

// Runs the window; returns the process exit status (0, or 1 when the window cannot
// open or the script fails, with a message on err).
int RunWindowed(Game& game, const PlayLoopOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Orvane::Toppleyard::app
