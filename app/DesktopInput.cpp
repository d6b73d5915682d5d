#include "app/DesktopInput.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "harness/Game.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard::app {

DesktopInput::DesktopInput(Game& game)
    : game_(game),
      pointer_(game.world(), game.content().screenTap),
      rig_(game.content().cameraObject, game.content().room) {
    // Until SetViewport is called the window counts as being as large as the game screen, which
    // makes the mapping one to one.
    windowWidth_ = game.world().screen().width;
    windowHeight_ = game.world().screen().height;
}

void DesktopInput::SetViewport(int windowWidth, int windowHeight) {
    // A size of at least 1 keeps the scale above zero, and LetterboxToScreen divides by it.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
}

void LetterboxToScreen(float ax, float ay, int areaWidth, int areaHeight, const ty::Screen& screen,
                       float& x, float& y) {
    const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
    const float aw = static_cast<float>(areaWidth), ah = static_cast<float>(areaHeight);
    // The smaller ratio makes the whole screen fit. A 1080 x 1920 screen in a 1000 x 960 area gets
    // min(0.926, 0.5) = 0.5, so the image is 540 wide with a bar of 230 on each side; ax = 500
    // gives (500 - 230) / 0.5 = 540, the middle of the screen.
    const float scale = std::min(aw / sw, ah / sh);
    // The result is not clamped: a point on a bar comes out negative or beyond the screen size.
    x = (ax - (aw - sw * scale) * 0.5f) / scale;
    y = (ay - (ah - sh * scale) * 0.5f) / scale;
}

void DesktopInput::ToScreen(float wx, float wy, float& x, float& y) const {
    LetterboxToScreen(wx, wy, windowWidth_, windowHeight_, game_.world().screen(), x, y);
}

void DesktopInput::HandleEvent(const SDL_Event& event, double time) {
    float x = 0, y = 0;
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SetViewport(event.window.data1, event.window.data2);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y), x, y);
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_.Press(x, y, time);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                rightDrag_ = true;
                lastRightX_ = x;
                lastRightY_ = y;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y), x, y);
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_.Release(x, y, time);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                rightDrag_ = false;
            }
            break;
        case SDL_MOUSEMOTION:
            ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), x, y);
            if (event.motion.state & SDL_BUTTON_LMASK) pointer_.Move(x, y, time);
            if (rightDrag_) {
                // Dragging the room: it moves with the pointer, so the phone turns against it.
                rig_.Look(-(x - lastRightX_), -(y - lastRightY_));
                lastRightX_ = x;
                lastRightY_ = y;
            }
            break;
        case SDL_MOUSEWHEEL:
            // Over a scroll area the wheel scrolls it; elsewhere it lifts the phone.
            ToScreen(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY),
                     x, y);
            if (!pointer_.Wheel(x, y, static_cast<float>(event.wheel.y))) {
                rig_.Move(0, 0, kWheelStep * static_cast<float>(event.wheel.y));
            }
            break;
        case SDL_TEXTINPUT:
            pointer_.TypeText(event.text.text);
            break;
        case SDL_DROPFILE:
            // A track file dropped on the window opens as one picked from a file.
            if (event.drop.file) {
                if (DominoPlacer* board = game_.controller().placer)
                    board->OpenDroppedFile(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            // While a field takes text, letters are text, not walking, and Esc
            // leaves the field rather than the game.
            const bool typing = pointer_.typing();
            if (down && key == SDLK_ESCAPE) {
                if (typing) {
                    pointer_.LeaveField();
                } else {
                    quit_ = true;
                }
            }
            if (down && key == SDLK_BACKSPACE) pointer_.Backspace();
            if (down && typing && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) pointer_.Submit();
            switch (key) {
                case SDLK_w:
                    if (!typing || !down) forward_ = down;
                    break;
                case SDLK_s:
                    if (!typing || !down) back_ = down;
                    break;
                case SDLK_a:
                    if (!typing || !down) left_ = down;
                    break;
                case SDLK_d:
                    if (!typing || !down) right_ = down;
                    break;
                case SDLK_q:
                    if (!typing || !down) down_ = down;
                    break;
                case SDLK_e:
                    if (!typing || !down) up_ = down;
                    break;
                case SDLK_UP:
                    forward_ = down;
                    break;
                case SDLK_DOWN:
                    back_ = down;
                    break;
                case SDLK_LEFT:
                    left_ = down;
                    break;
                case SDLK_RIGHT:
                    right_ = down;
                    break;
                case SDLK_PAGEUP:
                    up_ = down;
                    break;
                case SDLK_PAGEDOWN:
                    down_ = down;
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void DesktopInput::Update(float seconds) {
    // Taking the delta also clears it, so each stretch of dragging turns the camera once. The
    // signs are reversed for the same reason as in the right drag.
    const Vec3 look = pointer_.TakeLookDelta();
    if (look.x != 0 || look.y != 0) rig_.Look(-look.x, -look.y);
    // Speed times frame time keeps the pace independent of the frame rate: 1.2 m/s over 1/60 s is
    // 0.02 m.
    const float walk = PhoneRig::kWalkSpeed * seconds;
    const float lift = PhoneRig::kLiftSpeed * seconds;
    // Opposite keys held together cancel out to zero.
    const float f = (forward_ ? walk : 0) - (back_ ? walk : 0);
    const float r = (right_ ? walk : 0) - (left_ ? walk : 0);
    const float u = (up_ ? lift : 0) - (down_ ? lift : 0);
    // Move clamps the position even for a zero step, so it is skipped when nothing is held; a pose
    // set elsewhere then stays exactly as it was.
    if (f != 0 || r != 0 || u != 0) rig_.Move(f, r, u);
}

}  // namespace Orvane::Toppleyard::app
