// The board's life: it finds the hub at wake, and before its first frame
// starts from the autosave or the start domino and listens to the material
// and tool changes.

#include "board/DominoPlacer.h"

#include "board/DominoSession.h"
#include "platform/Assert.h"
#include "platform/ObjectPool.h"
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

std::size_t DominoPlacer::RemoveDominoes(std::vector<std::size_t> indices) {
    // Every record gets its object first, so that object i still shows record i.
    spawner_.FinishDropIn();
    const std::vector<std::size_t> removed = history_.RemoveDominoes(std::move(indices));
    spawner_.RemoveObjects(removed);
    return removed.size();
}

std::optional<std::size_t> DominoPlacer::anchor() const {
    // A layout replaced behind the board's back leaves no anchor past its end.
    if (anchor_ && *anchor_ + 1 < currentLayout.layout.size()) return anchor_;
    return std::nullopt;
}

void DominoPlacer::SetAnchor(std::optional<std::size_t> index) {
    const std::size_t count = currentLayout.layout.size();
    anchor_ = (index && *index + 1 < count) ? index : std::nullopt;
}

Vec3 DominoPlacer::GetRecordWorldPosition(std::size_t index) const {
    const auto& records = currentLayout.layout;
    return spawner_.GetWorldPositionFromLayout(index < records.size() ? records[index].p : Vec3{});
}

Vec3 DominoPlacer::GetRunStartPosition(bool worldSpace) const {
    if (!anchor()) return GetLastDomPosition(worldSpace);
    const Vec3 p = currentLayout.layout[*anchor_].p;
    return worldSpace ? spawner_.GetWorldPositionFromLayout(p) : p;
}

Quat DominoPlacer::GetRunStartRotation(bool worldSpace) const {
    if (!anchor()) return GetLastDomRotation(worldSpace);
    const Quat r = currentLayout.layout[*anchor_].r;
    return worldSpace ? spawner_.GetWorldRotationFromLayout(r) : r;
}

std::string DominoPlacer::Validate() const {
    if constexpr (!TY_CHECKS_ON) return {};
    const auto& records = currentLayout.layout;
    const std::size_t shown = dominoObjects.size();
    if (shown > records.size()) {
        return std::to_string(shown) + " domino objects show " + std::to_string(records.size()) +
               " records";
    }
    const bool falling = Fall() != nullptr;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string at = "record " + std::to_string(i);
        if (i >= shown) {
            if (records[i].isPlaced) return at + " is marked placed but no object shows it";
            continue;
        }
        const ty::Object* o = dominoObjects[i];
        if (!o || o->destroyed() || o->parent() != &object())
            return at + ": its object is gone or not on the board";
        if (!records[i].isPlaced) return at + " is shown but not marked placed";
        const ty::Prefab* made = world().pool().TemplateOf(*o);
        if (made != dominoModel && made != previewModel)
            return at + ": its object is no domino copy";
        if (!falling && ty::Distance(o->position(), GetRecordWorldPosition(i)) > 1e-4f)
            return at + ": its object stands away from it";
    }
    if (firstDomino && (shown == 0 || firstDomino != dominoObjects.front()))
        return "the chain's first domino is not the first object";
    if (tempCurve && (tempCurve->destroyed() || tempCurve->parent() != &object()))
        return "the open tool is gone or not on the board";
    if (!world().pool().IdleCopiesAreHeld()) return "an idle copy of the pool is out of the pool";
    return {};
}

void DominoPlacer::OnDestroy() {
    physics_.StopFall();
    if (controller->quality) controller->quality->onMaterialChanged.UnsubscribeOwner(this);
    if (controller->tool) controller->tool->OnChange.UnsubscribeOwner(this);
}

}  // namespace Orvane::Toppleyard
