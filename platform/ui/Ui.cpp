#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/Assert.h"
#include "platform/Utf8.h"
#include "platform/World.h"

namespace ty::ui {

namespace {

// std::clamp needs lo <= hi; a slider set up the other way round keeps its value.
constexpr const char* kSliderRangeFix =
    "give the slider a minValue at or below its maxValue; its value is unchanged";

template <typename F>
void ForEachAncestorOrSelf(const Object* o, F&& f) {
    for (; o; o = o->parent()) f(*o);
}

// Empty segments are dropped, so "a//b/" gives "a" and "b", and "/" gives nothing. The parts are
// views into path and must not outlive its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool IsUsable(const Object& o) {
    return !o.destroyed() && o.activeInHierarchy();
}

// An object is part of itself, which keeps a modal layer's own element from counting as behind
// that layer.
bool IsPartOf(const Object& o, const Object& layer) {
    for (const Object* p = &o; p; p = p->parent()) {
        if (p == &layer) return true;
    }
    return false;
}

// includeInactive lifts only the activity test; destroyed objects stay excluded either way.
bool IsReachable(const Object& o, bool includeInactive) {
    return includeInactive ? !o.destroyed() : IsUsable(o);
}

// A child is tested before its descendants, and those before the next sibling. An unreachable
// child hides its whole subtree from the search.
Object* FindDescendant(Object& from, std::string_view name, bool includeInactive) {
    for (Object* ch : from.children()) {
        if (!IsReachable(*ch, includeInactive)) continue;
        if (ch->name() == name) return ch;
        if (Object* d = FindDescendant(*ch, name, includeInactive)) return d;
    }
    return nullptr;
}

}  // namespace

// ---- Viewport ----

Viewport ViewportOf(const Screen& screen) {
    const float w = static_cast<float>(std::max(1, screen.width));
    const float h = static_cast<float>(std::max(1, screen.height));
    const float unitsPerPixel =
        std::max(kShortSide / std::min(w, h), kMinLongSide / std::max(w, h));
    Viewport v;
    v.width = w * unitsPerPixel;
    v.height = h * unitsPerPixel;
    v.pixelsPerUnit = 1 / unitsPerPixel;
    // Each pair of opposite insets leaves the screen at least nothing between them.
    auto units = [&](float pixels) { return std::max(0.0f, pixels) * unitsPerPixel; };
    Insets& s = v.safe;
    s.left = std::min(units(screen.safeArea.left), v.width);
    s.right = std::min(units(screen.safeArea.right), v.width - s.left);
    s.top = std::min(units(screen.safeArea.top), v.height);
    s.bottom = std::min(units(screen.safeArea.bottom), v.height - s.top);
    return v;
}

Vec3 ScreenToInterface(const Screen& screen, float x, float y) {
    const float ppu = ViewportOf(screen).pixelsPerUnit;
    return {x / ppu, y / ppu, 0};
}

// ---- ScreenLayout ----

void ScreenLayout::Awake() {
    Arrange();
}

void ScreenLayout::Arrange() {
    if (arrange) arrange(ViewportOf(world().screen()));
}

void Relayout(World& world) {
    for (ScreenLayout* layout : world.FindObjectsOfType<ScreenLayout>(true)) {
        if (!layout->object().destroyed()) layout->Arrange();
    }
}

void SetScreen(World& world, int width, int height, Insets safeArea) {
    Screen& screen = world.screen();
    if (screen.width == width && screen.height == height && screen.safeArea == safeArea) return;
    screen.width = width;
    screen.height = height;
    screen.safeArea = safeArea;
    Relayout(world);
}

// ---- Element ----

Rect Element::ScreenRect() const {
    Rect r = rect;
    // An element at y 100 inside a scroll area at y 300 that is scrolled by 50 ends up at 350. The
    // walk starts at the parent, so a scroll area's own offset moves its contents but not itself.
    for (const Object* p = object().parent(); p; p = p->parent()) {
        if (auto* pe = p->GetComponent<Element>()) {
            r.x += pe->rect.x;
            r.y += pe->rect.y;
            if (auto* panel = dynamic_cast<const Panel*>(pe)) r.y += panel->slide();
            if (auto* area = dynamic_cast<const ScrollArea*>(pe)) r.y -= area->scroll();
        }
    }
    // A panel's slide moves the panel as well as its children, and the loop above has covered only
    // the ancestors.
    if (auto* self = dynamic_cast<const Panel*>(this)) r.y += self->slide();
    return r;
}

// ---- Panel ----

void Panel::Show(bool instant) {
    // shown_ flips at once and input follows it, while without instant alpha_ is left for Update
    // to move. The event is raised even when nothing changed.
    shown_ = true;
    if (instant || animationSeconds <= 0) alpha_ = 1;
    onShow.Raise(instant);
}

void Panel::Hide(bool instant) {
    shown_ = false;
    if (instant || animationSeconds <= 0) alpha_ = 0;
    onHide.Raise(instant);
}

// Moves alpha_ linearly from wherever it stands, so a Hide in the middle of a fade-in turns round
// without a jump. At 0.25 seconds, a real delta of 0.05 changes it by 0.2.
void Panel::Update() {
    const float target = shown_ ? 1.0f : 0.0f;
    if (alpha_ == target) return;
    // The floor avoids a division by zero when animationSeconds is set to 0 during a fade.
    const float step = world().time().realDelta / std::max(animationSeconds, 1e-3f);
    // Clamping lands exactly on 0 or 1, which the equality test above needs in order to stop.
    alpha_ = shown_ ? std::min(1.0f, alpha_ + step) : std::max(0.0f, alpha_ - step);
}

// ---- ScrollArea ----

float ScrollArea::maxScroll() const {
    if (!content) return 0;
    // The content's own y counts towards the extent: y 20 and height 1000 in an area 600 high give
    // 420. Content that fits gives 0.
    return std::max(0.0f, content->rect.y + content->rect.h - rect.h);
}

float ScrollArea::scroll() const {
    // Kept within the range also after the content has shrunk.
    return std::clamp(scroll_, 0.0f, maxScroll());
}

void ScrollArea::ScrollTo(float offset) {
    scroll_ = std::clamp(offset, 0.0f, maxScroll());
}

// Both rectangles are in screen space and include the current scroll, so their difference is the
// distance still to scroll.
void ScrollArea::ScrollIntoView(const Element& e) {
    const Rect view = ScreenRect();
    const Rect r = e.ScreenRect();
    // An element taller than the view is aligned by its top, since both edges cannot fit.
    if (r.y < view.y || r.h > view.h) {
        ScrollBy(r.y - view.y);
    } else if (r.y + r.h > view.y + view.h) {
        // With a view from 300 to 900 and an element from 950 to 1050, this scrolls by 150, just
        // enough to show the bottom edge.
        ScrollBy(r.y + r.h - (view.y + view.h));
    }
}

// ---- Toggle ----

const std::string& Toggle::shownLabel() const {
    return isOn_ || offLabel.empty() ? label : offLabel;
}

void Toggle::Awake() {
    if (group) group->Register(this);
}

void Toggle::OnDestroy() {
    if (group) group->Unregister(this);
}

// Changes this toggle alone: the rest of the group is not told and keeps its state.
void Toggle::SetIsOnWithoutNotify(bool on) {
    if (group) group->Register(this);
    isOn_ = on;
}

void Toggle::SetIsOn(bool on) {
    // The group is often set after Awake has run (a toggle added outside a
    // creation scope wakes at once): join it on first use.
    if (group) group->Register(this);
    // Asking for the current state ends here, so neither the group nor the listeners hear of it.
    if (on == isOn_) return;
    if (!on && group && !group->allowSwitchOff && isOn_) {
        // A group that needs one toggle on keeps its last one.
        bool othersOn = false;
        for (Toggle* t : group->toggles()) othersOn |= (t != this && t->isOn());
        if (!othersOn) return;
    }
    // The state must be set before the group is told. NotifyToggleOn turns the others off through
    // SetIsOn, and in a group that needs one toggle on they may go off only because they find this
    // one already on. Their events therefore come before this toggle's own.
    isOn_ = on;
    if (on && group) group->NotifyToggleOn(this);
    onValueChanged.Raise(on);
}

void Toggle::Click() {
    // The group can refuse the flip, and a handler can undo it, so the click events depend on the
    // state found afterwards.
    const bool was = isOn_;
    SetIsOn(!isOn_);
    if (isOn_ != was) {
        if (isOn_) {
            onSwitchedOn.Raise();
        } else {
            onSwitchedOff.Raise();
        }
    }
}

// ---- ToggleGroup ----

void ToggleGroup::Register(Toggle* t) {
    // Registering twice is harmless, which lets Awake and both setters call this freely. List
    // order is order of joining, and FirstActive follows it.
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    // Works on a copy, because the handlers raised below can register or unregister toggles and so
    // invalidate iterators into toggles_.
    std::vector<Toggle*> others = toggles_;
    for (Toggle* t : others) {
        if (t != on && t->isOn()) t->SetIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return FirstActive() != nullptr;
}

Toggle* ToggleGroup::FirstActive() const {
    for (Toggle* t : toggles_) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    // SetIsOn would refuse to turn off the last toggle, so the rule is lifted for the loop and
    // then put back. Handlers that run meanwhile see allowSwitchOff as true.
    const bool keep = allowSwitchOff;
    allowSwitchOff = true;
    std::vector<Toggle*> all = toggles_;
    for (Toggle* t : all) t->SetIsOn(false);
    allowSwitchOff = keep;
}

// ---- Slider ----

void Slider::SetValue(float v) {
    TY_FAIL_IF(maxValue < minValue, world().log(), kSliderRangeFix);
    v = std::clamp(v, minValue, maxValue);
    // Compared after clamping: a slider already at a maximum of 1 that is given 5 raises nothing.
    if (v == value_) return;
    value_ = v;
    onValueChanged.Raise(v);
}

void Slider::SetValueWithoutNotify(float v) {
    TY_FAIL_IF(maxValue < minValue, world().log(), kSliderRangeFix);
    value_ = std::clamp(v, minValue, maxValue);
}

// ---- InputField ----

void InputField::SetText(std::string text) {
    // Equal text raises nothing, so a handler that writes the same text back does not call itself
    // again.
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.Raise(text_);
}

namespace {
bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
}  // namespace

void InputField::TypeChar(char32_t c) {
    if (IsControlCharacter(c)) return;
    if (onValidateInput) {
        // The position is the count of characters, not bytes, because typing always appends.
        c = onValidateInput(text_, static_cast<int>(utf8::Count(text_)), c);
        // The validator may return a different character from the one typed, so its answer goes
        // through the control character test again.
        if (c == U'\0' || IsControlCharacter(c)) return;
    }
    // A value that cannot be appended raises no event.
    if (!utf8::Append(text_, c)) return;
    onValueChanged.Raise(text_);
}

void InputField::Backspace() {
    if (!utf8::PopBack(text_)) return;
    onValueChanged.Raise(text_);
}

namespace {
std::u32string Characters(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        if (utf8::Next(text, pos, c)) out.push_back(c);
    }
    return out;
}
}  // namespace

const std::string& InputField::TakeEdit(std::string_view edited) {
    if (edited == text_) return text_;
    const std::u32string before = Characters(text_);
    const std::u32string after = Characters(edited);
    // What the edit kept: the characters both begin with, and those both end with.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    std::string text;
    for (std::size_t i = 0; i < head; ++i) utf8::Append(text, before[i]);
    std::size_t at = text.size();      // where the next character goes, in bytes
    int pos = static_cast<int>(head);  // and in characters
    for (std::size_t i = before.size() - tail; i < before.size(); ++i)
        utf8::Append(text, before[i]);
    for (std::size_t i = head; i < after.size() - tail; ++i) {
        char32_t c = after[i];
        if (IsControlCharacter(c)) continue;
        if (onValidateInput) {
            c = onValidateInput(text, pos, c);
            if (c == U'\0' || IsControlCharacter(c)) continue;
        }
        std::string bytes;
        if (!utf8::Append(bytes, c)) continue;
        text.insert(at, bytes);
        at += bytes.size();
        ++pos;
    }
    if (text != text_) {
        text_ = std::move(text);
        onValueChanged.Raise(text_);
    }
    return text_;
}

// ---- UiRoot ----

void UiRoot::RegisterTemplate(std::string name, std::function<void(Object& root)> build) {
    // Names are not checked for duplicates; lookup takes the first match, so a later template with
    // the same name is not used.
    templates_.push_back({std::move(name), std::move(build)});
}

bool UiRoot::HasTemplate(std::string_view name) const {
    return std::any_of(templates_.begin(), templates_.end(),
                       [&](const Template& t) { return t.name == name; });
}

Notification* UiRoot::ShowNotification(std::string_view templateName, std::string title,
                                       std::string message, std::vector<NotificationButton> buttons,
                                       float lifetime) {
    auto it = std::find_if(templates_.begin(), templates_.end(),
                           [&](const Template& t) { return t.name == templateName; });
    if (it == templates_.end()) {
        world().log().Error("Unknown notification template: " + std::string(templateName));
        return nullptr;
    }
    World& w = world();
    for (ObjectHandle h : shown_) {
        Object* o = w.Resolve(h);
        auto* n = o && !o->destroyed() ? o->GetComponent<Notification>() : nullptr;
        if (n && n->templateName == templateName && n->title == title && n->message == message) {
            return n;
        }
    }
    w.BeginCreation();
    Object* root = w.CreateObject("notification", &object());
    auto* n = root->AddComponent<Notification>();
    auto* layer = root->AddComponent<ModalLayer>();
    n->templateName = std::string(templateName);
    n->title = std::move(title);
    n->message = std::move(message);
    n->lifetime = lifetime;
    it->build(*root);
    const ObjectHandle handle = root->handle();
    const float width = 240;
    const float gap = 40;
    const float count = static_cast<float>(buttons.size());
    float x = n->rect.w * 0.5f - (count * width + (count - 1) * gap) * 0.5f;
    Button* last = nullptr;
    for (auto& b : buttons) {
        Object* bo = w.CreateObject(b.name, root);
        auto* button = bo->AddComponent<Button>();
        button->label = b.label;
        button->primary = b.primary;
        button->style = Style::Pill;
        button->rect = {x, n->rect.h - 150, width, kMinTouchSize};
        x += width + gap;
        n->buttonNames.push_back(b.name);
        // Dismissed by its first answer that does not go ahead, or by its only one.
        if (!b.primary && !layer->cancel) layer->cancel = button;
        last = button;
        World* wp = &w;
        button->onClick.Subscribe([wp, handle, action = std::move(b.action)]() {
            // The answer is taken once: the notification goes away first, so a
            // second press in the same frame finds nothing to press.
            Object* o = wp->Resolve(handle);
            if (!o || o->destroyed()) return;
            wp->Destroy(o);
            if (action) action();
        });
    }
    if (!layer->cancel && buttons.size() == 1) layer->cancel = last;
    w.EndCreation();
    shown_.push_back(handle);
    return n;
}

Notification* UiRoot::current() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        Object* o = world().Resolve(*it);
        if (o && !o->destroyed()) return o->GetComponent<Notification>();
    }
    return nullptr;
}

void UiRoot::PushModal(Object& layer) {
    // Removing the old entry first means that pushing a layer again moves it to the top instead of
    // listing it twice.
    std::erase(modals_, layer.handle());
    modals_.push_back(layer.handle());
}

Element* UiRoot::topModal() const {
    // Newest first. A hidden layer is passed over but keeps its place, so it can take the input
    // again once shown.
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        Object* o = world().Resolve(*it);
        if (!o || o->destroyed()) continue;
        auto* e = o->GetComponent<Element>();
        if (e && IsVisible(*e)) return e;
    }
    return nullptr;
}

Object* UiRoot::selected() const {
    if (!hasSelected_) return nullptr;
    Object* o = world().Resolve(selected_);
    return (o && !o->destroyed()) ? o : nullptr;
}

void UiRoot::SetSelected(Object* o) {
    // The flag records that nothing is selected; selected_ then keeps its old handle, which
    // selected() ignores.
    hasSelected_ = o != nullptr;
    if (o) selected_ = o->handle();
}

void UiRoot::Update() {
    auto gone = [&](ObjectHandle h) {
        Object* o = world().Resolve(h);
        return !o || o->destroyed();
    };
    // Purging comes first because the loop below uses the resolved objects without a null check.
    std::erase_if(shown_, gone);
    std::erase_if(modals_, gone);
    for (ObjectHandle h : shown_) {
        Object* o = world().Resolve(h);
        auto* n = o->GetComponent<Notification>();
        // A lifetime of zero or less at the start never counts down, which is how the default of
        // -1 waits for an answer.
        if (n && n->lifetime > 0) {
            n->lifetime -= world().time().realDelta;
            if (n->lifetime <= 0) world().Destroy(o);
        }
    }
}

// ---- ModalLayer ----

void ModalLayer::Awake() {
    if (auto* root = world().FindObjectOfType<UiRoot>()) root->PushModal(object());
}

// ---- using the interface ----

bool IsVisible(const Element& e) {
    if (!IsUsable(e.object())) return false;
    bool visible = true;
    // The element itself is included, so a hidden panel is invisible too. shown() is tested
    // instead of the drawn alpha: a panel stops being usable as soon as its fade-out begins.
    ForEachAncestorOrSelf(&e.object(), [&](const Object& o) {
        if (auto* p = o.GetComponent<Panel>(); p && !p->shown()) visible = false;
        if (auto* g = o.GetComponent<PanelGroup>(); g && g->alpha <= 0.001f) visible = false;
    });
    return visible;
}

Element* TopModal(World& world) {
    auto* root = world.FindObjectOfType<UiRoot>();
    return root ? root->topModal() : nullptr;
}

PressOutcome DismissTopModal(World& world) {
    Element* modal = TopModal(world);
    if (!modal) return PressOutcome::NotFound;
    auto* layer = modal->object().GetComponent<ModalLayer>();
    if (layer && layer->cancel) return Press(*layer->cancel);
    if (auto* n = dynamic_cast<Notification*>(modal); n && n->buttonNames.empty()) {
        world.Destroy(&n->object());
        return PressOutcome::Done;
    }
    return PressOutcome::WrongKind;
}

bool IsBehindModal(const Element& e) {
    const Element* modal = TopModal(e.world());
    return modal && !IsPartOf(e.object(), modal->object());
}

bool IsInteractable(const Element& e) {
    if (!IsVisible(e) || IsBehindModal(e)) return false;
    bool ok = true;
    // One group that blocks input anywhere above is enough; an inner group cannot switch it on
    // again.
    ForEachAncestorOrSelf(&e.object(), [&](const Object& o) {
        if (auto* g = o.GetComponent<PanelGroup>(); g && (!g->interactable || !g->blocksRaycasts)) {
            ok = false;
        }
    });
    if (!ok) return false;
    // The flag lives in each control class, not in Element, hence the casts. Other elements, such
    // as labels and panels, have no flag and pass.
    if (auto* b = dynamic_cast<const Button*>(&e)) return b->interactable;
    if (auto* t = dynamic_cast<const Toggle*>(&e)) return t->interactable;
    if (auto* s = dynamic_cast<const Slider*>(&e)) return s->interactable;
    if (auto* f = dynamic_cast<const InputField*>(&e)) return f->interactable;
    return true;
}

bool IsControl(const Element& e) {
    return dynamic_cast<const Button*>(&e) || dynamic_cast<const Toggle*>(&e) ||
           dynamic_cast<const Slider*>(&e) || dynamic_cast<const InputField*>(&e);
}

std::vector<ShownControl> ReachableControls(World& world) {
    std::vector<ShownControl> controls;
    for (Element* e : world.FindObjectsOfType<Element>()) {
        if (!IsControl(*e) || !IsVisible(*e) || IsBehindModal(*e)) continue;
        Rect shown = e->ScreenRect();
        if (Rect area; VisibleArea(*e, area)) {
            if (!shown.Overlaps(area)) continue;
            const float x0 = std::max(shown.x, area.x), y0 = std::max(shown.y, area.y);
            shown = {x0, y0, std::min(shown.right(), area.right()) - x0,
                     std::min(shown.bottom(), area.bottom()) - y0};
        }
        controls.push_back({e, shown});
    }
    return controls;
}

ScrollArea* EnclosingScrollArea(const Element& e) {
    for (const Object* o = &e.object(); o; o = o->parent()) {
        if (auto* area = o->GetComponent<ScrollArea>()) return area;
    }
    return nullptr;
}

bool VisibleArea(const Element& e, Rect& area) {
    bool clipped = false;
    // Starts at the parent, so a scroll area is clipped by the areas around it but not by itself.
    // area is left untouched when there are none.
    for (const Object* o = e.object().parent(); o; o = o->parent()) {
        auto* scroller = o->GetComponent<ScrollArea>();
        if (!scroller) continue;
        const Rect r = scroller->ScreenRect();
        if (!clipped) {
            area = r;
            clipped = true;
            continue;
        }
        const float x0 = std::max(area.x, r.x), y0 = std::max(area.y, r.y);
        const float x1 = std::min(area.x + area.w, r.x + r.w);
        const float y1 = std::min(area.y + area.h, r.y + r.h);
        // Spans of 100 to 500 and 300 to 900 meet in 300 to 500, a height of 200. Areas that do
        // not meet give a size of 0, which contains no point.
        area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clipped;
}

Element* FindControl(World& world, std::string_view path, bool includeInactive) {
    auto parts = SplitPath(path);
    if (parts.empty()) return nullptr;
    // Every object named like the first segment may start the path; the
    // first whose descendants complete it wins.
    auto find = [&](bool inactive) -> Element* {
        for (Element* start : world.FindObjectsOfType<Element>(inactive)) {
            Object* o = &start->object();
            if (o->name() != parts[0] || !IsReachable(*o, inactive)) continue;
            if (o->GetComponent<Element>() != start) continue;  // one try per object
            bool complete = true;
            // Each segment settles on its first match and does not go back: for a/b/c, if the
            // first b under this a holds no c, the search moves on to the next object named a.
            for (std::size_t i = 1; i < parts.size() && complete; ++i) {
                Object* next = FindDescendant(*o, parts[i], inactive);
                if (!next) {
                    complete = false;
                } else {
                    o = next;
                }
            }
            if (!complete) continue;
            // A path that ends on an object without an Element does not count, and the next start
            // is tried.
            if (auto* e = o->GetComponent<Element>()) return e;
        }
        return nullptr;
    };
    // The full search over active objects runs first, so an inactive match is returned only when
    // no active one exists.
    if (Element* e = find(false)) return e;
    return includeInactive ? find(true) : nullptr;
}

std::string_view DescribeOutcome(PressOutcome o) {
    switch (o) {
        case PressOutcome::Done:
            return "done";
        case PressOutcome::NotFound:
            return "no such control";
        case PressOutcome::Hidden:
            return "the control is hidden";
        case PressOutcome::BehindModal:
            return "the control is behind the open dialog or notification";
        case PressOutcome::NotInteractable:
            return "the control is not interactable";
        case PressOutcome::WrongKind:
            return "the control cannot do that";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "?";
}

namespace {

// The order picks the reason reported: a hidden control behind a dialog is Hidden. IsInteractable
// repeats the first two tests, so by the last line only flags can fail.
PressOutcome Check(Element& e) {
    if (!IsVisible(e)) return PressOutcome::Hidden;
    if (IsBehindModal(e)) return PressOutcome::BehindModal;
    if (!IsInteractable(e)) return PressOutcome::NotInteractable;
    return PressOutcome::Done;
}

// Check, then scroll a control that cannot be seen at all into view; one
// that shows in part is left where it is.
PressOutcome CheckAndReveal(Element& e) {
    const PressOutcome c = Check(e);
    if (c != PressOutcome::Done) return c;
    Rect view;
    if (VisibleArea(e, view) && !e.ScreenRect().Overlaps(view)) {
        // Works outwards from the innermost area. Each call measures the element afresh, so an
        // outer area takes account of what the inner ones have just scrolled.
        for (const Object* o = e.object().parent(); o; o = o->parent()) {
            if (auto* area = o->GetComponent<ScrollArea>()) area->ScrollIntoView(e);
        }
    }
    return c;
}

void Select(Element& e) {
    if (auto* root = e.world().FindObjectOfType<UiRoot>()) root->SetSelected(&e.object());
}

}  // namespace

PressOutcome PointerDown(Element& e) {
    if (auto c = CheckAndReveal(e); c != PressOutcome::Done) return c;
    Select(e);
    if (auto* b = dynamic_cast<Button*>(&e)) b->onPointerDown.Raise();
    return PressOutcome::Done;
}

PressOutcome PointerUp(Element& e) {
    // Uses Check without the reveal, so lifting the finger does not scroll the content.
    if (auto c = Check(e); c != PressOutcome::Done) return c;
    if (auto* b = dynamic_cast<Button*>(&e)) b->onPointerUp.Raise();
    return PressOutcome::Done;
}

PressOutcome Press(Element& e) {
    if (auto c = CheckAndReveal(e); c != PressOutcome::Done) return c;
    auto* button = dynamic_cast<Button*>(&e);
    auto* toggle = dynamic_cast<Toggle*>(&e);
    // The kind is tested after the checks, so a hidden label reports Hidden, not WrongKind.
    // SetToggle, Slide and Type test the kind first.
    if (!button && !toggle) return PressOutcome::WrongKind;
    // The handle guards against the control vanishing in its own handlers.
    World& w = e.world();
    const ObjectHandle h = e.object().handle();
    Select(e);
    if (button) {
        button->onPointerDown.Raise();
        // A control destroyed by its own handler still counts as pressed, but it must not be
        // touched again.
        if (!w.Resolve(h) || w.Resolve(h)->destroyed()) return PressOutcome::Done;
        button->onPointerUp.Raise();
        if (!w.Resolve(h) || w.Resolve(h)->destroyed()) return PressOutcome::Done;
        // Read again, because the pointer handlers may have disabled the button since the check.
        if (button->interactable) button->onClick.Raise();
    } else {
        toggle->Click();
    }
    return PressOutcome::Done;
}

PressOutcome SetToggle(Element& e, bool on) {
    auto* toggle = dynamic_cast<Toggle*>(&e);
    if (!toggle) return PressOutcome::WrongKind;
    if (auto c = CheckAndReveal(e); c != PressOutcome::Done) return c;
    // Goes through Click so that the click events are raised too. Done means the click was made: a
    // group can still refuse to turn its last toggle off.
    if (toggle->isOn() != on) {
        Select(e);
        toggle->Click();
    }
    return PressOutcome::Done;
}

PressOutcome Slide(Element& e, float value) {
    auto* slider = dynamic_cast<Slider*>(&e);
    if (!slider) return PressOutcome::WrongKind;
    if (auto c = CheckAndReveal(e); c != PressOutcome::Done) return c;
    // The value is clamped by SetValue, and Done is returned even when that leaves the slider
    // where it was. Sliding does not change the selected object.
    slider->SetValue(value);
    return PressOutcome::Done;
}

PressOutcome Type(Element& e, std::string_view text) {
    auto* field = dynamic_cast<InputField*>(&e);
    if (!field) return PressOutcome::WrongKind;
    if (auto c = CheckAndReveal(e); c != PressOutcome::Done) return c;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        // Next advances pos, and the loop relies on it moving forward for bad bytes as well. Each
        // character passes through the field's validator separately and raises its own change
        // event.
        if (utf8::Next(text, pos, c)) field->TypeChar(c);
    }
    return PressOutcome::Done;
}

Element* HitTest(World& world, float x, float y) {
    Element* const modal = TopModal(world);
    Element* hit = nullptr;
    for (Element* e : world.FindObjectsOfType<Element>()) {
        if (modal && !IsPartOf(e->object(), modal->object())) continue;
        // Controls take the pointer even when drawn transparent. Other elements do so only as a
        // card or bar, or with a background alpha above 0.05, so plain labels let a tap through.
        const bool control = dynamic_cast<Button*>(e) || dynamic_cast<Toggle*>(e) ||
                             dynamic_cast<Slider*>(e) || dynamic_cast<InputField*>(e) ||
                             dynamic_cast<ScrollArea*>(e);
        const bool solid = e->style == Style::Card || e->style == Style::Bar ||
                           (e->background.a > 0.05f && e->style != Style::Invisible);
        if (!control && !solid) continue;
        if (!IsVisible(*e)) continue;
        if (!e->ScreenRect().Contains(x, y)) continue;
        if (Rect view; VisibleArea(*e, view) && !view.Contains(x, y)) continue;
        // Keeps going after a match: the last element in the world's listing wins.
        hit = e;
    }
    // With a modal layer up, a pixel that hits none of its elements still returns the layer, so
    // the caller does not take it for a tap on the world.
    return hit ? hit : modal;
}

}  // namespace ty::ui
