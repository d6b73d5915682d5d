#include "app/PlayLoop.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>

#include "app/PlaySession.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "platform/Interrupt.h"

namespace Orvane::Toppleyard::app {

namespace {

// The window size: the screen's shape scaled to most of the desktop's height.
void FitToDesktop(int logicalWidth, int logicalHeight, int& width, int& height) {
    // Half the logical size is the fallback when the desktop mode cannot be read.
    width = logicalWidth / 2;
    height = logicalHeight / 2;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.h <= 0) return;
    // The tighter of the two limits wins. For a 1080 x 1920 screen on a 1920 x 1080 desktop it is
    // min(0.495, 1.6) = 0.495, giving a window of 534 x 950.
    const float scale =
        std::min(0.88f * static_cast<float>(mode.h) / static_cast<float>(logicalHeight),
                 0.9f * static_cast<float>(mode.w) / static_cast<float>(logicalWidth));
    width = std::max(120, static_cast<int>(static_cast<float>(logicalWidth) * scale));
    height = std::max(200, static_cast<int>(static_cast<float>(logicalHeight) * scale));
}

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

int RunWindowed(Game& game, const PlayLoopOptions& options, std::ostream& out, std::ostream& err) {
    PreferOffscreenWithoutDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        err << "toppleyard: no video: " << SDL_GetError() << "\n";
        return 1;
    }
    const ty::Screen& screen = game.world().screen();
    WindowOptions wo;
    wo.logicalWidth = screen.width;
    wo.logicalHeight = screen.height;
    FitToDesktop(screen.width, screen.height, wo.windowWidth, wo.windowHeight);
    // Any size: the game's screen takes the window's shape, and the interface its layout.
    wo.resizable = true;
    std::string why;
    std::unique_ptr<PlaySession> session = PlaySession::Create(game, wo, &why);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
    if (!session) {
        err << "toppleyard: " << why << "\n";
        return 1;
    }
    session->FollowWindow(true);

    int status = 0;
    if (!options.script.empty()) {
        ScenarioRunner runner(game, out);
        runner.screenshot = [&](const std::string& file, std::string* error) {
            return SavePng(session->view().Capture(game, session->input().pointer().highlight()),
                           file, error);
        };
        // Events keep flowing while the script runs its frames.
        auto render = game.world().render;
        game.world().render = [&, render]() {
            render();
            session->PumpEvents(Seconds());
        };
        auto result = runner.RunFile(options.script);
        game.world().render = render;
        // A signal ends the game below, as a quit; main() says so.
        if (!result && !result.error().interrupted) {
            err << options.script << ":" << result.error().line << ": " << result.error().message
                << "\n";
            status = 1;
        }
    }

    // Ctrl-C or SIGTERM quit the game as closing its window does.
    for (int frame = 0; status == 0 && !session->quitRequested() && !ty::Interrupted() &&
                        (options.frames <= 0 || frame < options.frames);
         ++frame)
        session->RunOneFrame(Seconds());
    return status;
}

}  // namespace Orvane::Toppleyard::app
