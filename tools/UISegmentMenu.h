#pragma once
// The segment menu: turning a toggle on selects its tool, turning the last
// one off selects NONE; a tool ended from elsewhere (mode NONE) turns every
// toggle off.

#include "model/Domino.h"
#include "platform/Component.h"

namespace ty::ui {
class Toggle;
}

namespace Orvane::Toppleyard {

class SceneController;
class BetterToggleGroup;

class UISegmentMenu : public ty::Component {
public:
    BetterToggleGroup* segmentToggleGroup = nullptr;  // the group of the menu's toggles

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleSegmentToggleGroupChange(ty::ui::Toggle* newActive);
    void HandleOutsideToolChange(ToolMode oldMode, ToolMode newMode);

    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
