#pragma once
// A toggle group that announces which toggle is on after every change the
// user makes: OnChange(the toggle now on) when a toggle turns on, and
// OnChange(null) when the last toggle that was on turns off. Turning toggle B
// on while A is on raises one event, for B. Every toggle may be off at once.

#include <vector>

#include "platform/Event.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class BetterToggleGroup : public ty::ui::ToggleGroup {
public:
    using ChangedEventHandler = ty::Event<ty::ui::Toggle*>;
    ChangedEventHandler OnChange;

    BetterToggleGroup() { allowSwitchOff = true; }

    // The first toggle of the group that is on, or null.
    ty::ui::Toggle* Active() const { return FirstActive(); }

    // Subscribes to every toggle among this object's descendants present now.
    void Start() override;
    void OnDestroy() override;

protected:
    // Raises OnChange(newActive) when anyone listens.
    virtual void DoOnChange(ty::ui::Toggle* newActive);

private:
    void HandleToggleChanged(bool isSelected);
    std::vector<ty::ObjectHandle> watched_;
};

}  // namespace Orvane::Toppleyard
