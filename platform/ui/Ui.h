#pragma once
// The UI model: a retained interface of panels and controls that game code
// talks to and the front end draws. Every control lives on a scene object;
// its path (`topBar/undoBtn`) is the names of the objects that lead to it.
//
// Rectangles are in interface units (see Viewport), origin at the top left,
// relative to the parent element (or the screen).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/World.h"

namespace ty::ui {

// The interface's units: a screen's short side measures kShortSide of them, unless its
// long side would then measure less than kMinLongSide; then the long side measures that
// (a squarish window gets the room a phone's layout needs). A 1080 x 1920 screen is
// 1080 x 1920 units; a phone of 412 x 915 CSS pixels is 1080 x 2398, turned 2398 x 1080.
inline constexpr float kShortSide = 1080.0f;
inline constexpr float kMinLongSide = 1920.0f;
// The least a control measures on its short side, in units: 45.8 CSS pixels on a
// phone 412 CSS pixels across, over the 44 a finger needs.
inline constexpr float kMinTouchSize = 120.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    // Whether `o` lies wholly inside (edges may touch).
    bool Encloses(const Rect& o) const {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    bool operator==(const Rect&) const = default;
};

// The screen as the interface sees it: its size and safe area in units, and how many
// screen pixels a unit spans.
struct Viewport {
    float width = kShortSide, height = kMinLongSide;
    Insets safe;  // in units
    float pixelsPerUnit = 1;

    bool landscape() const { return width > height; }
    // The part of the screen no inset covers: where every control goes.
    Rect SafeArea() const {
        return {safe.left, safe.top, width - safe.left - safe.right,
                height - safe.top - safe.bottom};
    }
    bool operator==(const Viewport&) const = default;
};

// The viewport of a screen (a screen of no size counts as one pixel each way). Insets
// larger than the screen are cut back so that the safe area keeps a size of at least
// zero.
Viewport ViewportOf(const Screen& screen);
// A point of the screen in pixels (top-left origin) in interface units.
Vec3 ScreenToInterface(const Screen& screen, float x, float y);

// What the front end draws for an element.
enum class Style { Plain, Bar, Card, Pill, Round, Invisible };

// A symbol the front end draws on a control: none, or an id the application names and
// draws (the engine only carries it).
enum class Icon : std::uint16_t { None = 0 };

// Base of every element: a rectangle and how to draw it.
class Element : public Component {
public:
    Rect rect;
    Style style = Style::Plain;
    Rgba background{0, 0, 0, 0};

    // The rectangle in screen pixels (parents' offsets added).
    Rect ScreenRect() const;
};

// A group of elements with one alpha and two input flags.
class PanelGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// A panel that is shown and hidden, instantly or with its animation (a fade
// with a short slide, in real time: the interface animates while the game is
// paused). A hidden panel keeps its object active; it is invisible and none
// of its controls can be used.
class Panel : public Element {
public:
    float animationSeconds = 0.25f;
    Vec3 slideFrom{0, 40, 0};  // offset in pixels the panel slides in from

    // Raised by every Show and Hide (also when the panel already is so),
    // with `instant`: lets other panels come and go with this one.
    Event<bool> onShow;
    Event<bool> onHide;

    bool shown() const { return shown_; }
    // Drawn alpha, 0..1, following the animation.
    float alpha() const { return alpha_; }
    // Current slide offset in pixels.
    float slide() const { return (1 - alpha_) * slideFrom.y; }
    void Show(bool instant);
    void Hide(bool instant);

    void Update() override;

private:
    bool shown_ = true;
    float alpha_ = 1;
};

// A window onto content taller than itself, scrolled up and down: its
// descendants move up by the scroll offset, and whatever of them lies
// outside the area's rectangle is neither drawn nor hit.
class ScrollArea : public Element {
public:
    Element* content = nullptr;  // a child; the bottom of its rectangle is the extent

    // Pixels the content is moved up, 0..maxScroll().
    float scroll() const;
    // How far it can move: the content's height beyond the area's.
    float maxScroll() const;
    // Sets the offset, kept within 0..maxScroll().
    void ScrollTo(float offset);
    void ScrollBy(float pixels) { ScrollTo(scroll() + pixels); }
    // Scrolls the least that brings a descendant's whole rectangle (or as
    // much as fits) into the area.
    void ScrollIntoView(const Element& e);

private:
    float scroll_ = 0;
};

class Button : public Element {
public:
    std::string label;
    Icon icon = Icon::None;
    // A main action (place, add, play, confirm, the yes of a question): the
    // front end makes it stand out.
    bool primary = false;
    bool interactable = true;
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;
};

class ToggleGroup;

class Toggle : public Element {
public:
    std::string label;
    // Shown instead of `label` while the toggle is off; empty: `label` either way.
    std::string offLabel;
    Icon icon = Icon::None;
    bool interactable = true;
    ToggleGroup* group = nullptr;
    // Any change of the on state, with the new state.
    Event<bool> onValueChanged;
    // Changes made by a click only.
    Event<> onSwitchedOn;
    Event<> onSwitchedOff;

    bool isOn() const { return isOn_; }
    // The text to show for the current state.
    const std::string& shownLabel() const;
    // Sets the state and raises onValueChanged when it changes; within a group
    // turning one toggle on turns the others off (a group that does not allow
    // switching off refuses to turn its last toggle off).
    void SetIsOn(bool on);
    // Sets the state without raising anything.
    void SetIsOnWithoutNotify(bool on);
    // A click: flips the state and raises the click events.
    void Click();

    void Awake() override;
    void OnDestroy() override;

private:
    bool isOn_ = false;
};

// A group of toggles of which at most one is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& toggles() const { return toggles_; }
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns every other toggle of the group off (raising their events).
    virtual void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    // The first toggle of the group that is on, or null.
    Toggle* FirstActive() const;
    void SetAllTogglesOff();

private:
    std::vector<Toggle*> toggles_;
};

class Slider : public Element {
public:
    // The knob's radius as a share of the slider's height; its travel is inset by the
    // radius at both ends.
    static constexpr float kKnobRadius = 0.4f;

    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range; raises onValueChanged when it changes. A range
    // with maxValue below minValue takes no value (reported in the log).
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

private:
    float value_ = 0;
};

// A line of UTF-8 text, typed and deleted one character (code point) at a
// time.
class InputField : public Element {
public:
    bool interactable = true;
    std::string placeholder;
    // The per-character check: given the text, the insertion position (in
    // characters) and the character, returns the character to insert or
    // U'\0' for none.
    std::function<char32_t(const std::string& text, int pos, char32_t c)> onValidateInput;
    Event<const std::string&> onValueChanged;
    // Enter in the field (the keyboard's Enter or Done): what the field is for goes
    // ahead, as its dialog's main button would.
    Event<> onSubmit;

    const std::string& text() const { return text_; }
    // Sets the text as is (no check), as code does.
    void SetText(std::string text);
    // Types one character at the end, through the check. Control characters
    // and values that are not characters are never inserted.
    void TypeChar(char32_t c);
    // Removes the last character, with all of its bytes.
    void Backspace();
    // Takes the line as an editor outside the game left it (a browser's text field,
    // where a keyboard or an input method types, pastes, composes and deletes anywhere
    // in it). The characters the edit kept of the current text stay as they are; the
    // ones it put in go in one at a time at their place, through the check, as typed
    // there (control characters and bytes that are not UTF-8 never). onValueChanged
    // is raised once, when the text changed. Returns the text the field now holds,
    // which the editor should show.
    const std::string& TakeEdit(std::string_view edited);

private:
    std::string text_;
};

class Image : public Element {
public:
    Rgba color{1, 1, 1, 1};
    Icon icon = Icon::None;
};

// A ring that fills clockwise from the top as `progress` goes from 0 to 1.
class ProgressRing : public Element {
public:
    float progress = 0;
    Rgba color{1, 1, 1, 1};
    float thickness = 12;  // pixels of the reference screen
};

class Label : public Element {
public:
    std::string text;
    Rgba color{1, 1, 1, 1};
    float fontSize = 40;  // pixels of the reference screen
    bool centered = true;
};

// One button of a notification.
struct NotificationButton {
    std::string name;
    std::string label;
    std::function<void()> action;
    bool primary = false;  // the answer the question leads to (see Button::primary)
};

// A shown notification: a copy of a named template, with its title, message
// and buttons (named children that carry Button components).
class Notification : public Element {
public:
    std::string templateName;
    std::string title;
    std::string message;
    std::vector<std::string> buttonNames;
    float lifetime = -1;  // seconds until it hides by itself; -1: until answered
};

// Makes its object a modal layer (a dialog, a question): while it is up
// (active and shown), nothing but its own controls takes input, neither the
// rest of the interface nor the room behind it. Layers stack in the order
// they wake; the topmost one that is up takes the input.
class ModalLayer : public Component {
public:
    // What dismisses the layer without going ahead (a dialog's Cancel, the No of a
    // question); null when nothing does.
    Button* cancel = nullptr;

    void Awake() override;
};

// Lays its object's part of the interface out for the screen: `arrange` runs when the
// component wakes and again whenever the screen's size or safe area changes
// (SetScreen), so panels keep to the screen's edges and the safe area, turn with the
// phone and rearrange what does not fit. It may move and resize its own element and
// the elements under it, nothing else.
class ScreenLayout : public Component {
public:
    std::function<void(const Viewport&)> arrange;

    void Awake() override;
    // Runs `arrange` for the world's screen as it is now.
    void Arrange();
};

// Gives the world's screen a new size and safe area (pixels) and lays the interface out
// for it (every ScreenLayout); nothing happens when both are as they were.
void SetScreen(World& world, int width, int height, Insets safeArea = {});
// Runs every ScreenLayout of the world again.
void Relayout(World& world);

// The root of the interface: the notification templates, the modal layers
// and the object the pointer last selected.
class UiRoot : public Component {
public:
    // Template builders by name; each gets the notification object and must
    // lay out its look. The buttons are added by Show.
    void RegisterTemplate(std::string name, std::function<void(Object& root)> build);
    bool HasTemplate(std::string_view name) const;

    // Shows a notification built from the template, as a modal layer; a
    // button press runs its action and then removes the notification. The
    // same question (template, title and message) asked again while it is
    // shown is not stacked: the one shown is returned and keeps its actions.
    // Returns null for an unknown template (and logs an error).
    Notification* ShowNotification(std::string_view templateName, std::string title,
                                   std::string message, std::vector<NotificationButton> buttons,
                                   float lifetime = -1);
    // The notification on top, or null.
    Notification* current() const;

    // Puts an object on top of the modal layers (ModalLayer does this when it
    // wakes); a layer leaves the stack when its object is destroyed.
    void PushModal(Object& layer);
    // The element of the topmost modal layer that is up, or null.
    Element* topModal() const;

    // The object of the control last pressed (the "currently selected" object).
    Object* selected() const;
    void SetSelected(Object* o);

    void Update() override;

private:
    struct Template {
        std::string name;
        std::function<void(Object& root)> build;
    };
    std::vector<Template> templates_;
    std::vector<ObjectHandle> shown_;
    std::vector<ObjectHandle> modals_;
    ObjectHandle selected_;
    bool hasSelected_ = false;
};

// ---- using the interface as a finger does ----

// Whether a control can be seen and used: its object is active, every
// enclosing panel is shown, every enclosing group is interactable and takes
// pointer input, no modal layer is up above it, and the control itself is
// interactable.
bool IsVisible(const Element& e);
bool IsInteractable(const Element& e);

// The element of the topmost modal layer that is up, or null.
Element* TopModal(World& world);
// True while a modal layer is up that `e` is not part of.
bool IsBehindModal(const Element& e);

// Buttons, toggles, sliders and input fields: what a finger uses.
bool IsControl(const Element& e);
// A control a finger can reach, and the part of it that shows.
struct ShownControl {
    Element* control = nullptr;
    Rect shown;  // its screen rectangle, within its scroll area when it lies in one
};
// Every control a finger can reach now, in creation order: visible, not behind a modal
// layer, and inside a scroll area not scrolled wholly out of sight. (Those not
// interactable at the moment are among them: they are drawn where they are.)
std::vector<ShownControl> ReachableControls(World& world);

// The innermost scroll area that holds an element (or is it), or null.
ScrollArea* EnclosingScrollArea(const Element& e);
// The part of the screen an element can be seen and hit in: the intersection
// of the rectangles of the scroll areas around it (not its own). False when
// no scroll area holds it.
bool VisibleArea(const Element& e, Rect& area);

// The control at a path: the first segment names an interface object (a
// panel, a notification, a tool's controls), each further segment a
// descendant, searched depth first. Segments may hold spaces. Objects being
// destroyed are skipped; so are inactive ones, unless `includeInactive`
// (then an active match still wins over an inactive one).
Element* FindControl(World& world, std::string_view path, bool includeInactive = false);

enum class PressOutcome { Done, NotFound, Hidden, BehindModal, NotInteractable, WrongKind };
std::string_view DescribeOutcome(PressOutcome o);

// Pointer-down, pointer-up and click, as a finger does; a toggle flips.
// Press, PointerDown, SetToggle, Slide and Type first scroll a control that
// lies wholly outside its scroll area into view, as a finger would before
// reaching it.
PressOutcome Press(Element& e);
PressOutcome PointerDown(Element& e);
PressOutcome PointerUp(Element& e);
// Sets a toggle as a click would; nothing happens when it is already so.
PressOutcome SetToggle(Element& e, bool on);
PressOutcome Slide(Element& e, float value);
// Types UTF-8 text into an input field one character at a time; bytes that
// are not UTF-8 are skipped.
PressOutcome Type(Element& e, std::string_view text);
// Dismisses the topmost modal layer that is up as a finger would, by pressing its
// cancel button; a notification without buttons (a message that goes by itself) is
// removed. NotFound when no layer is up; WrongKind when the layer has no way to be
// dismissed; otherwise what the press came to.
PressOutcome DismissTopModal(World& world);

// The topmost visible, pointer-taking element under a point of the interface (in
// units, top-left origin; ScreenToInterface turns a screen pixel into one), or null: used to tell a
// press on a control from a tap on the world. While a modal layer is up only its elements are hit,
// and a pixel outside them hits the layer itself: nothing behind it takes the press. A scroll area
// takes the pointer (for dragging); an element outside the visible part of its scroll area is never
// hit.
Element* HitTest(World& world, float x, float y);

}  // namespace ty::ui
