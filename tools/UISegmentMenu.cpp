/*
 * Keeps the menu's toggles and the tool manager's mode in step. A toggle change becomes a SetMode
 * call, and a change to NONE switches the toggles off. Start subscribes to both events and
 * OnDestroy withdraws from them.
 */
#include "tools/UISegmentMenu.h"

#include <vector>

#include "platform/Assert.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "tools/BetterToggleGroup.h"
#include "tools/ToolManager.h"
#include "tools/UISegmentMenuItem.h"

namespace Orvane::Toppleyard {

void UISegmentMenu::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UISegmentMenu wakes");
}

void UISegmentMenu::Start() {
    if (segmentToggleGroup) {
        segmentToggleGroup->OnChange.Subscribe(this,
                                               &UISegmentMenu::HandleSegmentToggleGroupChange);
    }
    if (controller->tool) {
        controller->tool->OnChange.Subscribe(this, &UISegmentMenu::HandleOutsideToolChange);
    }
}

void UISegmentMenu::OnDestroy() {
    // A subscription left behind would let the event call into a destroyed component.
    if (segmentToggleGroup) segmentToggleGroup->OnChange.UnsubscribeOwner(this);
    if (controller->tool) controller->tool->OnChange.UnsubscribeOwner(this);
}

void UISegmentMenu::HandleSegmentToggleGroupChange(ty::ui::Toggle* newActive) {
    // NONE covers both no active toggle and a toggle without a UISegmentMenuItem.
    ToolMode mode = ToolMode::NONE;
    if (newActive) {
        if (auto* item = newActive->GetComponent<UISegmentMenuItem>()) mode = item->toolMode;
    }
    if (controller->tool) controller->tool->SetMode(mode);
}

void UISegmentMenu::HandleOutsideToolChange(ToolMode, ToolMode newMode) {
    // SetMode calls made by this menu arrive here too, so any other mode must leave the toggles
    // alone, or the player's choice would be switched off at once.
    if (newMode != ToolMode::NONE) return;
    std::vector<ty::ui::Toggle*> toggles;
    object().GetComponentsInChildren<ty::ui::Toggle>(toggles, true);
    for (ty::ui::Toggle* t : toggles) t->SetIsOn(false);
}

}  // namespace Orvane::Toppleyard
