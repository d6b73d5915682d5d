// The board's mapping into the room, its spawning and clearing of domino
// objects, and the edit history.

#include "board/DominoPlacer.h"

#include "board/DominoSession.h"
#include "colour/ColorPal.h"
#include "model/LayoutText.h"
#include "platform/ObjectPool.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "platform/audio/AudioManager.h"
#include "prefs/Quality.h"
#include "stage/SceneController.h"
#include "tools/ToolManager.h"
#include "tracks/SaveLoad.h"

namespace Orvane::Toppleyard {

namespace {
constexpr float kDropHeight = 0.2f;
constexpr float kDropSeconds = 0.4f;
// Frame clocks add up float frame times; a domino within this of its due time
// is due.
constexpr double kDueTolerance = 1e-4;
}  // namespace

void DominoPlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
}

void DominoPlacer::Start() {
    SaveLoad* storage = controller ? controller->saveLoad : nullptr;
    bool restored = false;
    if (storage && storage->TempExists()) {
        auto text = storage->LoadTemp();
        if (!text) {
            world().log().Error("The autosave could not be read (" + text.error() +
                                "); starting with a single domino");
        } else if (auto read = ReadLayoutText(text.value()); !read) {
            world().log().Error("The autosave is damaged (" + read.error().message +
                                "); starting with a single domino");
        } else if (read.value().layout.empty()) {
            world().log().Error("The autosave holds no domino; starting with a single domino");
        } else {
            // Shown by the first scene move; nothing is spawned now.
            currentLayout = std::move(read).value();
            restored = true;
        }
    }
    if (!restored) PlaceStartDomino();
    if (controller && controller->quality) {
        controller->quality->onMaterialChanged.Subscribe(this, &DominoPlacer::UpdateMaterial);
    }
    if (controller && controller->tool) {
        controller->tool->OnChange.Subscribe(this, &DominoPlacer::HandleToolModeChange);
    }
}

void DominoPlacer::OnDestroy() {
    if (controller && controller->quality)
        controller->quality->onMaterialChanged.UnsubscribeOwner(this);
    if (controller && controller->tool) controller->tool->OnChange.UnsubscribeOwner(this);
}

// ---- mapping ----

Vec3 DominoPlacer::GetWorldPositionFromLayout(Vec3 pos) const {
    return object().TransformPoint(pos);
}

Quat DominoPlacer::GetWorldRotationFromLayout(Quat rot) const {
    return object().rotation() * rot;
}

Vec3 DominoPlacer::GetLastDomPosition(bool worldSpace) const {
    const Vec3 p = currentLayout.layout.empty() ? Vec3{} : currentLayout.layout.back().p;
    return worldSpace ? GetWorldPositionFromLayout(p) : p;
}

Quat DominoPlacer::GetLastDomRotation(bool worldSpace) const {
    const Quat r = currentLayout.layout.empty() ? Quat::Identity() : currentLayout.layout.back().r;
    return worldSpace ? GetWorldRotationFromLayout(r) : r;
}

// ---- spawning ----

void DominoPlacer::PlaceStartDomino() {
    currentLayout.layout.push_back(Domino{});
    SpawnDominoes();
}

void DominoPlacer::LayoutDominoes(std::vector<Domino> D) {
    undoStack.push(WriteLayoutText(currentLayout));
    redoStack.clear();
    currentLayout.Add(std::move(D));
    // SaveTemp logs a failed write.
    if (controller && controller->saveLoad)
        static_cast<void>(controller->saveLoad->SaveTemp(WriteLayoutText(currentLayout)));
    if (controller && controller->session) controller->session->SetUnsavedChanges(true);
}

void DominoPlacer::StartSpawnPass(float loopDelay, bool overrideIsPlaced, bool previewMode) {
    StartSequence(SpawnDominoesSequence(loopDelay, overrideIsPlaced, previewMode));
}

Rgba DominoPlacer::ColorFor(const Domino& d) {
    ColorPal* pal = controller ? controller->colorPal : nullptr;
    if (!pal) return {0.5f, 0.5f, 0.5f, 1};
    switch (d.cM) {
        case ColorMode::SOLID:
            return pal->GetColor(d.cI);
        case ColorMode::RANDOM:
            return pal->GetRandom();
        case ColorMode::FLOW:
            return pal->GetRainbow();
    }
    return {0.5f, 0.5f, 0.5f, 1};
}

ty::Sequence DominoPlacer::SpawnDominoesSequence(float loopDelay, bool overrideIsPlaced,
                                                 bool previewMode) {
    // The count and the layout are read afresh at every step: records appended
    // meanwhile are included, and a replaced layout is the one walked.
    //
    // Dominoes are due every loopDelay seconds of real time from the start of
    // the pass. Waiting for the next due time (not loopDelay after each
    // resumption) keeps frame rounding from stretching the rhythm, and a slow
    // frame spawns every domino that fell due meanwhile.
    double due = world().time().realTime;
    for (std::size_t i = 0; i < currentLayout.layout.size(); ++i) {
        if (!overrideIsPlaced && currentLayout.layout[i].isPlaced) continue;
        const Domino d = currentLayout.layout[i];
        const Rgba colour = ColorFor(d);
        ty::Object* spawned = SpawnDom(GetWorldPositionFromLayout(d.p),
                                       GetWorldRotationFromLayout(d.r), colour, previewMode);
        currentLayout.layout[i].isPlaced = true;
        if (!overrideIsPlaced && spawned && spawned->childCount() > 0) {
            ty::Object* body = spawned->child(0);
            body->SetPosition(body->position() + Vec3{0, kDropHeight, 0});
            ty::TweenOptions drop;
            drop.ease = ty::Ease::QuartInOut;
            drop.ignoreTimeScale = true;
            ty::World* w = &world();
            const std::string sound = domPlacementSound;
            drop.onComplete = [w, sound]() {
                if (w->audio && !sound.empty()) w->audio->PlayGroup(sound, 1.0f);
            };
            world().tweens().MoveLocal(body, Vec3{0, 0, 0}, kDropSeconds, std::move(drop));
        }
        if (loopDelay > 0) {
            due += loopDelay;
            const double wait = due - world().time().realTime - kDueTolerance;
            if (wait > 0) co_await ty::WaitRealSeconds{wait};
        }
    }
    if (!previewMode) firstDomino = dominoObjects.empty() ? nullptr : dominoObjects.front();
}

ty::Object* DominoPlacer::SpawnDom(Vec3 pos, Quat rot, Rgba col, bool previewMode) {
    const ty::Prefab* model = previewMode ? previewModel : dominoModel;
    if (!model) return nullptr;
    ty::Object* copy = world().pool().Spawn(*model, pos, rot, &object());
    if (auto* r = copy->GetComponentInChildren<ty::MeshRenderer>()) {
        // A copy keeps the material it had (the template's, or the one worn
        // before it went back to the pool): a normal domino is dressed anew.
        if (previewMode) {
            r->material.color = col;
        } else {
            Dress(*r, col);
        }
    }
    dominoObjects.push_back(copy);
    return copy;
}

void DominoPlacer::ClearObjects() {
    // Last first: each copy leaves the back of the board's children, and the
    // pool hands the copies out again in record order.
    for (std::size_t i = dominoObjects.size(); i-- > 0;) {
        world().tweens().CancelAll(dominoObjects[i]->childCount() ? dominoObjects[i]->child(0)
                                                                  : nullptr);
        world().pool().Despawn(dominoObjects[i]);
        if (i < currentLayout.layout.size()) currentLayout.layout[i].isPlaced = false;
    }
    dominoObjects.clear();
    firstDomino = nullptr;
}

void DominoPlacer::ClearLayout() {
    undoStack.clear();
    redoStack.clear();
    currentLayout.layout.clear();
}

void DominoPlacer::ClearBoard() {
    ClearObjects();
    ClearLayout();
    PlaceStartDomino();
}

void DominoPlacer::Dress(ty::MeshRenderer& r, Rgba colour) const {
    if (controller && controller->quality) r.material = controller->quality->GetCurrentMaterial();
    r.material.color = colour;
}

void DominoPlacer::UpdateMaterial() {
    for (ty::Object* o : dominoObjects) {
        // Previews keep their own look while the board moves.
        if (world().pool().TemplateOf(*o) == previewModel) continue;
        if (auto* r = o->GetComponentInChildren<ty::MeshRenderer>()) Dress(*r, r->material.color);
    }
}

void DominoPlacer::SetColorMode(const std::string& newMode) {
    if (!controller || !controller->colorPal) return;
    if (newMode == "Flow") {
        controller->colorPal->colorMode = ColorMode::FLOW;
    } else if (newMode == "Random") {
        controller->colorPal->colorMode = ColorMode::RANDOM;
    } else if (newMode == "Solid") {
        controller->colorPal->colorMode = ColorMode::SOLID;
    }
}

void DominoPlacer::StartMovingScene() {
    ClearObjects();
    SpawnPreviewLayout();
}

void DominoPlacer::FinishMovingScene() {
    ClearObjects();
    SpawnDominoesInstant(true);
}

// ---- edit history ----

std::string DominoPlacer::GetLayoutSerialized() const {
    return WriteLayoutText(currentLayout);
}

void DominoPlacer::RestoreFromText(const std::string& text) {
    auto read = ReadLayoutText(text);
    if (!read || read.value().layout.empty()) {
        // Only texts the board wrote itself are on the stacks; keep the board
        // as it is rather than show a broken one.
        world().log().Error("A history entry could not be read: " +
                            (read ? std::string() : read.error().message));
        return;
    }
    currentLayout = std::move(read).value();
}

void DominoPlacer::Undo() {
    if (!undoStack.empty()) {
        ClearObjects();
        redoStack.push(WriteLayoutText(currentLayout));
        const std::string text = undoStack.pop();
        RestoreFromText(text);
        if (controller && controller->saveLoad)
            static_cast<void>(controller->saveLoad->SaveTemp(text));
        StartSpawnPass(0, true, false);
        if (controller && controller->session) controller->session->SetUnsavedChanges(true);
    }
    if (controller && controller->tool) controller->tool->UpdateMode();
}

void DominoPlacer::Redo() {
    if (!redoStack.empty()) {
        ClearObjects();
        undoStack.push(WriteLayoutText(currentLayout));
        const std::string text = redoStack.pop();
        RestoreFromText(text);
        if (controller && controller->saveLoad)
            static_cast<void>(controller->saveLoad->SaveTemp(text));
        StartSpawnPass(0, true, false);
        if (controller && controller->session) controller->session->SetUnsavedChanges(true);
    }
    if (controller && controller->tool) controller->tool->UpdateMode();
}

}  // namespace Orvane::Toppleyard
