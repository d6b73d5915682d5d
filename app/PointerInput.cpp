#include "app/PointerInput.h"

#include <algorithm>
#include <cmath>

#include "platform/World.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard::app {

PointerInput::PointerInput(ty::World& world, ty::Event<>& screenTap)
    : world_(world), screenTap_(screenTap) {}

ty::Object* PointerInput::Resolve(ty::ObjectHandle h) const {
    ty::Object* o = world_.Resolve(h);
    // An object already marked as destroyed counts as gone, so callers need only a null check.
    return (o && !o->destroyed()) ? o : nullptr;
}

float PointerInput::InterfaceX(float x) const {
    return ty::ui::ScreenToInterface(world_.screen(), x, 0).x;
}

float PointerInput::InterfaceY(float y) const {
    return ty::ui::ScreenToInterface(world_.screen(), 0, y).y;
}

ty::ui::Element* PointerInput::HitTest(float x, float y) const {
    return ty::ui::HitTest(world_, InterfaceX(x), InterfaceY(y));
}

void PointerInput::SlideTo(ty::Object& control, float screenX) {
    auto* slider = control.GetComponent<ty::ui::Slider>();
    if (!slider) return;
    const float x = InterfaceX(screenX);
    const ty::ui::Rect r = slider->ScreenRect();
    // The knob's travel is inset by its radius, as drawn.
    const float knob = r.h * ty::ui::Slider::kKnobRadius;
    const float span = std::max(1.0f, r.w - 2 * knob);
    const float t = std::clamp((x - r.x - knob) / span, 0.0f, 1.0f);
    (void)ty::ui::Slide(*slider, slider->minValue + t * (slider->maxValue - slider->minValue));
}

void PointerInput::Press(float x, float y, double time) {
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
    pressTime_ = time;
    dragged_ = false;
    looking_ = false;
    pressed_ = {};
    scrollArea_ = {};
    scrolling_ = false;
    ty::ui::Element* hit = HitTest(x, y);
    if (!hit || !dynamic_cast<ty::ui::InputField*>(hit)) focused_ = {};
    if (hit) {
        // The interface takes the press: never a tap on the room.
        onInterface_ = true;
        onWorld_ = false;
        if (ty::ui::ScrollArea* area = ty::ui::EnclosingScrollArea(*hit)) {
            scrollArea_ = area->object().handle();
            scrollStart_ = area->scroll();
        }
        if (!ty::ui::IsControl(*hit) || !ty::ui::IsInteractable(*hit)) return;
        pressed_ = hit->object().handle();
        (void)ty::ui::PointerDown(*hit);
        if (ty::Object* o = Resolve(pressed_)) {
            if (o->GetComponent<ty::ui::Slider>()) SlideTo(*o, x);
            if (o->GetComponent<ty::ui::InputField>()) {
                focused_ = pressed_;
                ++focusCount_;
            }
        }
        return;
    }
    onInterface_ = false;
    onWorld_ = true;
    ty::Pointer& p = world_.pointer();
    p.down = true;
    p.position = {x, static_cast<float>(world_.screen().height) - y, 0};
}

void PointerInput::Move(float x, float y, double time) {
    const float dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    if (std::hypot(x - pressX_, y - pressY_) > kTapSlop) dragged_ = true;
    if (onInterface_) {
        if (DragScroll(y)) return;
        if (ty::Object* o = Resolve(pressed_)) SlideTo(*o, x);
        return;
    }
    if (!onWorld_) return;
    if (!looking_ && dragged_ && !world_.pointer().toolTakesTheRoom &&
        time - pressTime_ >= kLookHoldSeconds)
        looking_ = true;
    if (looking_) {
        lookDelta_.x += dx;
        lookDelta_.y += dy;
        return;
    }
    world_.pointer().position = {x, static_cast<float>(world_.screen().height) - y, 0};
}

void PointerInput::Release(float x, float y, double time) {
    (void)time;
    if (onInterface_) {
        onInterface_ = false;
        // A scroll ends without a click; DragScroll has already let go of the pressed control.
        if (scrolling_) {
            scrolling_ = false;
            return;
        }
        ty::Object* o = Resolve(pressed_);
        pressed_ = {};
        if (!o) return;
        auto* e = o->GetComponent<ty::ui::Element>();
        if (!e) return;
        // The handle is saved first because PointerUp may destroy the object, and the pointer
        // could not be used afterwards.
        const ty::ObjectHandle h = o->handle();
        (void)ty::ui::PointerUp(*e);
        o = Resolve(h);
        if (!o) return;
        // The click counts only when the finger comes up over the same control.
        ty::ui::Element* over = HitTest(x, y);
        if (!over || &over->object() != o || !ty::ui::IsInteractable(*over)) return;
        // Only buttons and toggles act on release. Sliders and input fields have already responded
        // to the press.
        if (auto* b = dynamic_cast<ty::ui::Button*>(over)) {
            b->onClick.Raise();
        } else if (dynamic_cast<ty::ui::Toggle*>(over)) {
            (void)ty::ui::Press(*over);
        }
        return;
    }
    if (!onWorld_) return;
    onWorld_ = false;
    ty::Pointer& p = world_.pointer();
    p.down = false;
    const bool wasLooking = looking_;
    looking_ = false;
    if (wasLooking || dragged_) return;
    // A tap is reported where the finger went down, so a small slip within the slop does not shift
    // the aim. The gesture's state is cleared before the event is raised.
    p.position = {pressX_, static_cast<float>(world_.screen().height) - pressY_, 0};
    screenTap_.Raise();
}

// Returns true once the drag belongs to the scroll area, and Move then leaves sliders alone.
// Scrolling starts from the offset saved at the press: from 200, a finger 50 interface units
// higher gives 200 - (-50) = 250.
bool PointerInput::DragScroll(float y) {
    ty::Object* o = Resolve(scrollArea_);
    auto* area = o ? o->GetComponent<ty::ui::ScrollArea>() : nullptr;
    if (!area) return false;
    if (!scrolling_) {
        ty::Object* held = Resolve(pressed_);
        // A slider keeps its drag; a short move is still a press.
        if (!dragged_ || (held && held->GetComponent<ty::ui::Slider>())) return false;
        // Forgetting the pressed control keeps Release from clicking it, while the PointerUp below
        // still ends its pressed state.
        scrolling_ = true;
        pressed_ = {};
        if (auto* e = held ? held->GetComponent<ty::ui::Element>() : nullptr)
            (void)ty::ui::PointerUp(*e);
    }
    // The content follows the finger from where the press began.
    area->ScrollTo(scrollStart_ - (InterfaceY(y) - InterfaceY(pressY_)));
    return true;
}

bool PointerInput::Wheel(float x, float y, float notches) {
    ty::ui::Element* hit = HitTest(x, y);
    ty::ui::ScrollArea* area = hit ? ty::ui::EnclosingScrollArea(*hit) : nullptr;
    if (!area) return false;
    // The sign is reversed, so a positive notch lowers the scroll offset.
    area->ScrollBy(-notches * kWheelScrollPixels);
    return true;
}

void PointerInput::TypeText(std::string_view text) {
    ty::Object* o = Resolve(focused_);
    if (!o) return;
    if (auto* field = o->GetComponent<ty::ui::InputField>()) (void)ty::ui::Type(*field, text);
}

void PointerInput::Backspace() {
    ty::Object* o = Resolve(focused_);
    if (!o) return;
    auto* field = o->GetComponent<ty::ui::InputField>();
    // A field that was disabled after taking the focus is left unchanged.
    if (field && ty::ui::IsInteractable(*field)) field->Backspace();
}

void PointerInput::Submit() {
    if (ty::ui::InputField* field = focusedField()) field->onSubmit.Raise();
}

ty::ui::InputField* PointerInput::focusedField() const {
    ty::Object* o = Resolve(focused_);
    auto* field = o ? o->GetComponent<ty::ui::InputField>() : nullptr;
    return field && ty::ui::IsInteractable(*field) ? field : nullptr;
}

bool PointerInput::typing() const {
    ty::Object* o = Resolve(focused_);
    auto* field = o ? o->GetComponent<ty::ui::InputField>() : nullptr;
    // A focused field that is no longer visible does not count, which gives the letter keys back
    // to walking.
    return field && ty::ui::IsVisible(*field);
}

void PointerInput::LeaveField() {
    focused_ = {};
}

Vec3 PointerInput::TakeLookDelta() {
    // Copied and cleared together, so no motion is applied twice.
    Vec3 d = lookDelta_;
    lookDelta_ = {};
    return d;
}

}  // namespace Orvane::Toppleyard::app
