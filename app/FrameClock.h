#pragma once
// How long each frame of a window is, from a steady clock read once a frame: the time
// since the last frame, within bounds, so a stall (a breakpoint, a slow frame) does not
// become one huge step. Frames can be paused (a hidden page): the time that passes
// while paused belongs to no frame, so the game's clocks stand still across it and
// the first frame after takes a fixed step, not the time spent away.

namespace Orvane::Toppleyard::app {

class FrameClock {
public:
    // The longest frame the game is given.
    static constexpr float kMaxFrameSeconds = 0.1f;
    // The shortest: two frames at the same reading still move the clocks.
    static constexpr float kMinFrameSeconds = 1e-4f;
    // The first frame, the first after a pause, and every frame of a clock without a
    // display to pace it.
    static constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

    // `fixed`: every frame is kFixedFrameSeconds (no display paces the frames).
    explicit FrameClock(bool fixed = false) : fixed_(fixed) {}

    // The length of the frame that runs at `now` (seconds on a steady clock); 0 while
    // paused, when no frame runs.
    float Next(double now);

    // Stops the frames until Resume; both may be called again and again.
    void Pause() { paused_ = true; }
    void Resume();
    bool paused() const { return paused_; }

private:
    bool fixed_ = false;
    bool paused_ = false;
    double last_ = -1;  // the reading of the last frame; < 0 before the first
};

}  // namespace Orvane::Toppleyard::app
