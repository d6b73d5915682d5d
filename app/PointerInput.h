#pragma once
// The mouse as a finger: a press on a control acts on it through the same ty::ui
// functions scenario scripts use (pointer-down on press; pointer-up and the click on
// release over the same control; toggles flip on click; sliders follow the drag;
// input fields take typed text through their per-character check). A press in a
// scroll area that is dragged scrolls it instead, and its control is let go without a
// click. A press anywhere else is the finger on the room: the world's pointer follows
// it, and a short press without a drag is a tap (content.screenTap). A press held
// still for a moment and then dragged looks around instead of tapping.

#include <string_view>

#include "app/UiDrawer.h"
#include "model/Types.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ty {
class World;
namespace ui {
class Element;
class InputField;
}  // namespace ui
}  // namespace ty

namespace Orvane::Toppleyard::app {

class PointerInput {
public:
    // A press longer than this, then dragged, looks around (seconds).
    static constexpr double kLookHoldSeconds = 0.25;
    // A press that moves further than this is a drag, not a tap (screen pixels).
    static constexpr float kTapSlop = 24.0f;
    // How far one notch of the wheel scrolls a scroll area (screen pixels).
    static constexpr float kWheelScrollPixels = 100.0f;

    PointerInput(ty::World& world, ty::Event<>& screenTap);

    // Pointer positions are pixels of the game screen (world.screen()), origin at the
    // top left; times are seconds on any steady clock. The interface is hit where it is
    // drawn: scaled from its reference screen to the game screen.
    void Press(float x, float y, double time);
    void Move(float x, float y, double time);
    void Release(float x, float y, double time);
    // A turn of the wheel with the pointer at (x, y), in notches (positive: away from
    // the user). Over a scroll area it scrolls the area (away: towards its top) and
    // returns true; elsewhere it returns false and does nothing.
    bool Wheel(float x, float y, float notches);
    // Typed text (UTF-8, as the window's text input gives it) for the focused
    // input field, through its check; Backspace removes its last character.
    void TypeText(std::string_view text);
    void Backspace();
    // Enter in the focused field: its onSubmit, when the field can be used.
    void Submit();
    // True while a shown input field takes typed text.
    bool typing() const;
    // Leaves the focused field: typed text goes nowhere until a field is
    // pressed again.
    void LeaveField();
    // The focused field while it takes typed text (shown, and usable: no dialog or
    // question over it), or null.
    ty::ui::InputField* focusedField() const;
    // How many times a field has got the focus (each press on one counts): tells a
    // new focus from the same one.
    unsigned focusCount() const { return focusCount_; }

    // True while the held press turns the phone; TakeLookDelta returns the pixels
    // moved since the last call.
    bool lookingAround() const { return looking_; }
    Vec3 TakeLookDelta();
    // What the interface should show as held and focused.
    UiHighlight highlight() const { return {pressed_, focused_}; }
    // True while a press on a control (or on the interface) is held.
    bool holdingControl() const { return onInterface_; }

private:
    ty::Object* Resolve(ty::ObjectHandle h) const;
    // Game-screen pixels to pixels of the interface's reference screen.
    float InterfaceX(float x) const;
    float InterfaceY(float y) const;
    // The topmost control under a game-screen pixel (ty::ui::HitTest).
    ty::ui::Element* HitTest(float x, float y) const;
    // Moves a slider's knob under the game-screen column x.
    void SlideTo(ty::Object& control, float screenX);
    // Scrolls the pressed scroll area with the drag once it is one; false when the
    // drag is not a scroll.
    bool DragScroll(float y);

    ty::World& world_;
    ty::Event<>& screenTap_;
    ty::ObjectHandle pressed_;
    ty::ObjectHandle focused_;
    unsigned focusCount_ = 0;
    ty::ObjectHandle scrollArea_;  // the scroll area under the press, if any
    bool scrolling_ = false;
    float scrollStart_ = 0;
    bool onInterface_ = false;
    bool onWorld_ = false;
    bool looking_ = false;
    bool dragged_ = false;
    float pressX_ = 0, pressY_ = 0, lastX_ = 0, lastY_ = 0;
    double pressTime_ = 0;
    Vec3 lookDelta_;
};

}  // namespace Orvane::Toppleyard::app
