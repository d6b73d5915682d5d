// Small builders for interface elements of the authored scene.

#include "scene/Scene.h"

namespace Orvane::Toppleyard::ui_build {

namespace {
// Shared first half of the builders below: creates a child of parent in the parent's own world,
// adds one component of type T and sets its rect. The parent is dereferenced at once, so it must
// not be null. Fields that a builder does not set afterwards keep the component's defaults.
template <typename T>
T* Make(ty::Object* parent, const std::string& name, ty::ui::Rect rect) {
    ty::Object* o = parent->world().CreateObject(name, parent);
    T* e = o->AddComponent<T>();
    e->rect = rect;
    return e;
}
}  // namespace

ty::ui::Panel* Panel(ty::Object* parent, const std::string& name, ty::ui::Rect rect,
                     ty::ui::Style style, Rgba background) {
    auto* p = Make<ty::ui::Panel>(parent, name, rect);
    p->style = style;
    p->background = background;
    return p;
}

ty::ui::Button* Button(ty::Object* parent, const std::string& name, const std::string& label,
                       ty::ui::Rect rect, ty::ui::Style style, ty::ui::Icon icon) {
    auto* b = Make<ty::ui::Button>(parent, name, rect);
    b->label = label;
    b->style = style;
    b->icon = icon;
    return b;
}

// The look is fixed to Pill here instead of being a parameter as it is for Button. The group
// pointer is assigned as given, without a null check.
ty::ui::Toggle* Toggle(ty::Object* parent, const std::string& name, const std::string& label,
                       ty::ui::Rect rect, ty::ui::ToggleGroup* group, ty::ui::Icon icon) {
    auto* t = Make<ty::ui::Toggle>(parent, name, rect);
    t->label = label;
    t->group = group;
    t->icon = icon;
    t->style = ty::ui::Style::Pill;
    return t;
}

ty::ui::Label* Label(ty::Object* parent, const std::string& name, const std::string& text,
                     ty::ui::Rect rect, float fontSize, Rgba color) {
    auto* l = Make<ty::ui::Label>(parent, name, rect);
    l->text = text;
    l->fontSize = fontSize;
    l->color = color;
    return l;
}

ty::ui::Slider* Slider(ty::Object* parent, const std::string& name, ty::ui::Rect rect, float min,
                       float max, float value) {
    auto* s = Make<ty::ui::Slider>(parent, name, rect);
    // Both limits are written before the value, so the setter runs with the slider's final range
    // in place and not with the component's default one.
    s->minValue = min;
    s->maxValue = max;
    s->SetValueWithoutNotify(value);
    return s;
}

ty::ui::Image* Image(ty::Object* parent, const std::string& name, ty::ui::Rect rect, Rgba color) {
    auto* i = Make<ty::ui::Image>(parent, name, rect);
    i->color = color;
    return i;
}

// Sets only the rect and the colour; how full the ring is stays at the component's default until
// the caller changes it.
ty::ui::ProgressRing* Ring(ty::Object* parent, const std::string& name, ty::ui::Rect rect,
                           Rgba color) {
    auto* r = Make<ty::ui::ProgressRing>(parent, name, rect);
    r->color = color;
    return r;
}

// Fills in the placeholder and leaves the field's text alone. The style is always Card.
ty::ui::InputField* Input(ty::Object* parent, const std::string& name, ty::ui::Rect rect,
                          const std::string& placeholder) {
    auto* f = Make<ty::ui::InputField>(parent, name, rect);
    f->placeholder = placeholder;
    f->style = ty::ui::Style::Card;
    return f;
}

}  // namespace Orvane::Toppleyard::ui_build
