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
#include "app/FrameClock.h"
#include "app/FrameCost.h"
#include "app/GameView.h"
#include "app/Window.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::app {

class PlaySession {
public:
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
    // time since the last frame, within FrameClock's bounds, or a fixed step on the
    // offscreen driver, where no display paces the frames. While paused it does nothing.
    void RunOneFrame(double now);
    // Hands the window's pending events to the input, at `now`.
    void PumpEvents(double now);

    // Stops the frames (the page is hidden): the game's clocks stand still, and the
    // first frame after Resume takes FrameClock::kFixedFrameSeconds, not the time spent
    // away.
    void Pause() { clock_.Pause(); }
    void Resume() { clock_.Resume(); }
    bool paused() const { return clock_.paused(); }
    // Makes the game's screen width x height pixels with `safeArea` (the interface is laid
    // out again, the view's target follows); nothing when it already is so.
    void SetScreen(int width, int height, ty::Insets safeArea = {});
    // From now on, whenever the window's drawable size changes, the game's screen takes
    // the window's shape at the pixel density it has now (the desktop: a resized window
    // gets a screen of its new shape, not a letterboxed one). Off by default: the page
    // sets the screen itself (from the canvas, or from the XR layer in AR).
    void FollowWindow(bool follow);
    // The game's screen for a window's drawable size: its shape, at `density` game pixels
    // per drawable pixel, the long side at most `maxLongSide` (0: no limit).
    static void FitToDrawable(int drawableWidth, int drawableHeight, float density, int maxLongSide,
                              int& width, int& height);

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
    FrameClock clock_;
    bool followWindow_ = false;
    float density_ = 1;                           // game pixels per drawable pixel
    int drawableWidth_ = 0, drawableHeight_ = 0;  // the window's, as the screen was last fitted
    FrameCost cost_;
    double drawMs_ = 0;  // the render hook's time in the frame being run
    bool drawn_ = false;
};

}  // namespace Orvane::Toppleyard::app
