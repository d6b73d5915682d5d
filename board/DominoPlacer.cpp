// The board's life: it finds the hub at wake, and before its first frame
// starts from the autosave or the start domino and listens to the material
// and tool changes.

#include "board/DominoPlacer.h"

#include "board/DominoSession.h"
#include "platform/Assert.h"
#include "prefs/Quality.h"
#include "stage/SceneController.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

void DominoPlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before DominoPlacer wakes");
}

void DominoPlacer::Start() {
    // A restored layout is shown by the first scene move; nothing is spawned now.
    if (!history_.RestoreAutosave()) {
        spawner_.PlaceStartDomino();
        // A title and the unsaved flag speak of the board the autosave held; a board
        // started afresh is a new track.
        if (DominoSession* session = controller->session) {
            if (!session->GetTitle().empty()) session->SetTitle("");
            if (session->GetUnsavedChanges()) session->SetUnsavedChanges(false);
        }
    }
    if (controller->quality) {
        controller->quality->onMaterialChanged.Subscribe(this, &DominoPlacer::UpdateMaterial);
    }
    if (controller->tool) {
        controller->tool->OnChange.Subscribe(
            [this](ToolMode oldMode, ToolMode newMode) {
                tools_.HandleToolModeChange(oldMode, newMode);
            },
            this);
    }
}

void DominoPlacer::OnDestroy() {
    physics_.StopFall();
    if (controller->quality) controller->quality->onMaterialChanged.UnsubscribeOwner(this);
    if (controller->tool) controller->tool->OnChange.UnsubscribeOwner(this);
}

}  // namespace Orvane::Toppleyard
