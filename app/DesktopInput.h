#pragma once
// SDL events into the game: mouse buttons and motion become the finger (through
// PointerInput), in game-screen pixels of the letterboxed image; the right button,
// or a held left drag on the room, turns the phone; WASD / arrow keys walk, Q/E and
// the wheel raise and lower it (the wheel over a scroll area scrolls it instead);
// typed text goes to the focused input field, and Enter there is the field's
// Enter (Save in the save dialog); a file dropped on the window opens as a track
// (TrackFlows::OpenDroppedFile). Esc leaves the field being typed in, and otherwise
// quits.

#include <SDL_events.h>

#include "app/PhoneRig.h"
#include "app/PointerInput.h"

namespace ty {
struct Screen;
}

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::app {

// A point of an area (pixels from its top left) that shows the game's screen
// letterboxed, in game-screen pixels (top-left origin).
void LetterboxToScreen(float ax, float ay, int areaWidth, int areaHeight, const ty::Screen& screen,
                       float& x, float& y);

class DesktopInput {
public:
    static constexpr float kWheelStep = 0.06f;  // metres per wheel notch

    explicit DesktopInput(Game& game);

    // The window (in SDL's window coordinates) the game screen is shown in, letterboxed.
    void SetViewport(int windowWidth, int windowHeight);
    // Handles one event; time in seconds (a steady clock).
    void HandleEvent(const SDL_Event& event, double time);
    // Applies the held keys and the look drag for a frame of `seconds`.
    void Update(float seconds);

    bool quitRequested() const { return quit_; }
    PointerInput& pointer() { return pointer_; }
    // Window coordinates to game-screen pixels (top-left origin).
    void ToScreen(float wx, float wy, float& x, float& y) const;

private:
    Game& game_;
    PointerInput pointer_;
    PhoneRig rig_;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool rightDrag_ = false;
    bool quit_ = false;
    bool forward_ = false, back_ = false, left_ = false, right_ = false, up_ = false, down_ = false;
    float lastRightX_ = 0, lastRightY_ = 0;
};

}  // namespace Orvane::Toppleyard::app
