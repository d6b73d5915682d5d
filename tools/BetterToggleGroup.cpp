/*
 * Subscribes to each toggle found below the object at Start, reduces their single changes to one
 * group event, and unsubscribes in OnDestroy.
 */
#include "tools/BetterToggleGroup.h"

#include "platform/World.h"

namespace Orvane::Toppleyard {

void BetterToggleGroup::Start() {
    std::vector<ty::ui::Toggle*> found;
    object().GetComponentsInChildren<ty::ui::Toggle>(found, true);
    for (ty::ui::Toggle* t : found) {
        t->onValueChanged.Subscribe([this](bool on) { HandleToggleChanged(on); }, this);
        watched_.push_back(t->object().handle());
    }
}

void BetterToggleGroup::OnDestroy() {
    for (ty::ObjectHandle h : watched_) {
        // A toggle may be gone before the group, so handles are resolved again here.
        ty::Object* o = world().Resolve(h);
        if (!o) continue;
        if (auto* t = o->GetComponent<ty::ui::Toggle>()) t->onValueChanged.UnsubscribeOwner(this);
    }
    watched_.clear();
}

void BetterToggleGroup::HandleToggleChanged(bool isSelected) {
    ty::ui::Toggle* active = Active();
    if (isSelected) {
        DoOnChange(active);
    } else if (!active) {
        // A toggle going off while another is on raises nothing.
        DoOnChange(nullptr);
    }
}

void BetterToggleGroup::DoOnChange(ty::ui::Toggle* newActive) {
    if (OnChange.HasSubscribers()) OnChange.Raise(newActive);
}

}  // namespace Orvane::Toppleyard
