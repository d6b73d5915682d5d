#include "app/PlayLoop.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>

#include "app/DesktopInput.h"
#include "app/GameView.h"
#include "app/Window.h"
#include "harness/Game.h"
#include "harness/Scenario.h"

namespace Orvane::Toppleyard::app {

namespace {

constexpr float kMaxFrameSeconds = 0.1f;
constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

// The window size: the portrait screen scaled to most of the desktop's height.
void FitToDesktop(int logicalWidth, int logicalHeight, int& width, int& height) {
    width = logicalWidth / 2;
    height = logicalHeight / 2;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.h <= 0) return;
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
    auto made = Window::Create(wo);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
    if (!made) {
        err << "toppleyard: the window did not open: " << made.error() << "\n";
        return 1;
    }
    Window& window = *made.value();
    std::string why;
    std::unique_ptr<GameView> view =
        GameView::Create(screen.width, screen.height, game.content().room, kDominoBodySize, &why);
    if (!view) {
        err << "toppleyard: the renderer did not start: " << why << "\n";
        return 1;
    }
    DesktopInput input(game);
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.Handle(), &w, &h);
        input.SetViewport(w, h);
    }
    SDL_StartTextInput();

    auto pump = [&]() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) input.HandleEvent(event, Seconds());
    };
    // Every frame of the world ends with drawing and showing it, also the frames a
    // script runs.
    game.world().render = [&]() {
        view->Render(game, input.pointer().highlight());
        window.BlitToScreen(view->target());
        window.Swap();
    };

    int status = 0;
    if (!options.script.empty()) {
        ScenarioRunner runner(game, out);
        runner.screenshot = [&](const std::string& file, std::string* error) {
            return SavePng(view->Capture(game, input.pointer().highlight()), file, error);
        };
        // Events keep flowing while the script runs its frames.
        auto render = game.world().render;
        game.world().render = [&, render]() {
            render();
            pump();
        };
        auto result = runner.RunFile(options.script);
        game.world().render = render;
        if (!result) {
            err << options.script << ":" << result.error().line << ": " << result.error().message
                << "\n";
            status = 1;
        }
    }

    const bool fixedStep = window.IsOffscreen();
    double last = Seconds();
    for (int frame = 0;
         status == 0 && !input.quitRequested() && (options.frames <= 0 || frame < options.frames);
         ++frame) {
        pump();
        const double now = Seconds();
        float dt = std::clamp(static_cast<float>(now - last), 1e-4f, kMaxFrameSeconds);
        last = now;
        if (fixedStep) dt = kFixedFrameSeconds;
        input.Update(dt);
        game.Frame(dt);
    }
    SDL_StopTextInput();
    game.world().render = nullptr;
    return status;
}

}  // namespace Orvane::Toppleyard::app
