#include "tools/BuildingTool.h"

#include "platform/Assert.h"
#include "platform/World.h"
#include "stage/SceneController.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

void BuildingTool::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before a building tool wakes");
}

void BuildingTool::HandleDone() {
    if (controller && controller->tool) controller->tool->Done();
}

}  // namespace Orvane::Toppleyard
