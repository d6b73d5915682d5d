#pragma once
// The game in a window, one frame at a time: the window (on the desktop, or the page's
// canvas in the browser), the view that draws the world and the interface, and the
// input. RunOneFrame is a whole frame, so whatever paces the frames can drive it: the
// desktop's loop back to back, the browser's animation frame once per display frame.
// The window and the view outlive the game they show: another game can take its place
// (the page restarts the game on another AR provider).

#include <memory>
#include <string>

#include "app/DesktopInput.h"
#include "app/FrameCost.h"
#include "app/GameView.h"
#include "app/Window.h"

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::app {

class PlaySession {
public:
    // The longest frame the game is given: a stall (a hidden tab, a breakpoint) does
    // not become one huge step.
    static constexpr float kMaxFrameSeconds = 0.1f;
    // The frame time without a display to pace the frames (the offscreen driver), and
    // of the first frame.
    static constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

    // Opens the window for the game's screen and the view drawing into it; from then on
    // every frame of the game's world ends with drawing and showing it. Null with a
    // message on failure.
    [[nodiscard]] static std::unique_ptr<PlaySession> Create(Game& game,
                                                             const WindowOptions& window,
                                                             std::string* error);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // One frame at `now` (seconds on a steady clock): the window's events, the held
    // keys and the look drag, then the game's frame, drawn and shown. Its length is the
    // time since the last frame, clamped, or kFixedFrameSeconds on the offscreen driver.
    void RunOneFrame(double now);
    // Hands the window's pending events to the input, at `now`.
    void PumpEvents(double now);

    // Lets go of the game (it may be destroyed next); until Attach no frame runs.
    void Detach();
    // Shows `game` from the next frame on, with fresh input.
    void Attach(Game& game);
    bool attached() const { return game_ != nullptr; }

    // What the last RunOneFrame cost, and what it drew.
    const FrameCost& lastCost() const { return cost_; }

    bool quitRequested() const { return input_ && input_->quitRequested(); }
    Window& window() { return *window_; }
    GameView& view() { return *view_; }
    DesktopInput& input() { return *input_; }  // while attached

private:
    PlaySession() = default;

    Game* game_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GameView> view_;
    std::unique_ptr<DesktopInput> input_;
    double lastFrame_ = -1;
    FrameCost cost_;
    double drawMs_ = 0;  // the render hook's time in the frame being run
    bool drawn_ = false;
};

}  // namespace Orvane::Toppleyard::app
