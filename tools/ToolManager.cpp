#include "tools/ToolManager.h"

#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"

namespace Orvane::Toppleyard {

void ToolManager::Awake() {
    controller = world().FindObjectOfType<SceneController>();
}

void ToolManager::Start() {
    currentMode = ToolMode::NONE;
    oldMode = ToolMode::NONE;
}

void ToolManager::SetMode(ToolMode newMode) {
    oldMode = currentMode;
    // Stored before the event is raised, so a handler that reads currentMode already sees the new
    // mode.
    currentMode = newMode;
    DoOnChange(oldMode, newMode);
}

void ToolManager::UpdateMode() {
    DoOnChange(oldMode, currentMode);
}

void ToolManager::Done() {
    SetMode(ToolMode::NONE);
    if (controller && controller->uiController && controller->uiController->segments &&
        controller->uiController->segments->shown())
        controller->uiController->segments->Hide(false);
}

void ToolManager::DoOnChange(ToolMode old, ToolMode current) {
    if (OnChange.HasSubscribers()) OnChange.Raise(old, current);
}

}  // namespace Orvane::Toppleyard
