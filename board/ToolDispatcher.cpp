#include "board/ToolDispatcher.h"

#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "platform/ObjectPool.h"
#include "platform/World.h"
#include "platform/spline/SplineComponents.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/CurveEditor.h"
#include "tools/DominoPatterns.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolTable.h"

namespace Orvane::Toppleyard {

namespace {
constexpr float kAppendLoopDelay = 0.05f;
}  // namespace

void ToolDispatcher::OpenTool(ToolMode mode) {
    const ToolEntry* entry = FindTool(mode);
    if (!entry) return;
    SplineTemplates* t = board_.hub().templates;
    if (entry->preset) {
        EnterSplineMode(t ? t->*entry->preset : nullptr);
        return;
    }
    if (entry->tool == &SplineTemplates::diamond) {
        DrawProcedural();
    } else if (entry->smooth) {
        DrawSmoothLine();
    } else if (t && t->*entry->tool) {
        OpenAtTrackEnd(*(t->*entry->tool));
    }
}

void ToolDispatcher::DestroyTempCurve() {
    // A reference to the board's own field, so the reset at the end clears it for the other parts
    // too.
    ty::Object*& tempCurve = board_.tempCurve;
    if (tempCurve && !tempCurve->destroyed()) {
        // The tool's preview copies go back to the pool first; destroyed with
        // the tool, they would be made anew by the next one.
        board_.world().pool().DespawnDescendants(*tempCurve);
        board_.world().Destroy(tempCurve);
    }
    tempCurve = nullptr;
}

void ToolDispatcher::HandleToolModeChange(ToolMode /*oldMode*/, ToolMode newMode) {
    if (board_.tempCurve && !board_.tempCurve->destroyed()) {
        board_.world().log().Info("Remove old tool");
        DestroyTempCurve();
    }
    board_.tempCurve = nullptr;
    // Closing the tools lets go of the domino runs were to continue from.
    if (newMode == ToolMode::NONE) board_.anchor_.reset();
    OpenTool(newMode);
    SceneController& hub = board_.hub();
    UIController* ui = hub.uiController;
    // The colour panel is for the tools that add dominoes.
    const ToolEntry* entry = FindTool(newMode);
    // Set here, on every change, and nowhere else: a tool reopened by undo would otherwise
    // be told by the old copy's clean-up, at the end of the frame, that no tool takes it.
    board_.world().pointer().toolTakesTheRoom = entry && entry->takesTheRoom;
    if (entry && !entry->takesTheRoom) {
        if (ui && ui->colors) ui->colors->Show(false);
        if (hub.uiWorld) hub.uiWorld->isOn = false;
    } else {
        if (ui && ui->colors) ui->colors->Hide(false);
        if (hub.uiWorld) hub.uiWorld->isOn = newMode == ToolMode::NONE;
    }
}

ty::Object* ToolDispatcher::OpenAtTrackEnd(const ty::Prefab& tool) {
    board_.tempCurve = board_.world().Instantiate(
        tool, &board_.object(), board_.GetRunStartPosition(true), board_.GetRunStartRotation(true));
    return board_.tempCurve;
}

void ToolDispatcher::EnterSplineMode(ty::SplineUser* spline) {
    if (!board_.splinePlacer) return;
    ty::Object* tool = OpenAtTrackEnd(*board_.splinePlacer);
    if (auto* placer = tool->GetComponentInChildren<SplinePlacer>(true)) placer->spline = spline;
}

void ToolDispatcher::DrawSmoothLine() {
    DrawEditableCurve();
    // Null here means that DrawEditableCurve found no template to copy.
    if (!board_.tempCurve) return;
    if (auto* editor = board_.tempCurve->GetComponentInChildren<CurveEditor>(true))
        editor->skipPhase2 = true;
}

void ToolDispatcher::DrawEditableCurve() {
    SplineTemplates* t = board_.hub().templates;
    if (!t || !t->curveEditable) return;
    OpenAtTrackEnd(*t->curveEditable);
}

void ToolDispatcher::DrawProcedural() {
    if (!board_.proceduralPlacer) return;
    OpenAtTrackEnd(*board_.proceduralPlacer);
}

// Takes the samples in whatever place the shape has now; PlaceTempCurve moves its tool to the
// origin beforehand, while ConfirmSpline leaves the shape alone.
void ToolDispatcher::LayoutSpline(ty::SplineUser* spline) {
    DominoPatterns* patterns = board_.hub().patterns;
    if (patterns && spline) {
        board_.history_.LayoutDominoes(patterns->GetSpline(*spline));
    } else {
        board_.history_.LayoutDominoes({});
    }
}

void ToolDispatcher::ConfirmSpline(ty::SplineUser* spline) {
    LayoutSpline(spline);
    board_.spawner_.StartSpawnPass(kAppendLoopDelay, false, false);
    DestroyTempCurve();
    EnterSplineMode(spline);
}

// The list is taken by value, so it does not depend on the tool that is destroyed below.
void ToolDispatcher::ConfirmProcedural(std::vector<Domino> D) {
    board_.history_.LayoutDominoes(std::move(D));
    board_.spawner_.StartSpawnPass(kAppendLoopDelay, false, false);
    DestroyTempCurve();
    DrawProcedural();
}

void ToolDispatcher::PlaceTempCurve() {
    ty::Object* tempCurve = board_.tempCurve;
    if (!tempCurve) return;
    // A local point (1, 0, 0) on an unrotated tool at (3, 0, 4) would sample at (4, 0, 4); after
    // this move it samples at (1, 0, 0). The rebuilds below must follow, the computer before the
    // user that samples it.
    tempCurve->SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    auto* computer = tempCurve->GetComponentInChildren<ty::SplineComputer>(true);
    auto* user = tempCurve->GetComponentInChildren<ty::SplineUser>(true);
    // The points live in the tool's local space, so moving the tool to the
    // origin makes the samples run-relative.
    if (computer) computer->RebuildImmediate();
    if (user) user->RebuildImmediate(true);
    // A tool without a spline user passes null here and appends an empty run.
    LayoutSpline(user);
    // `tempCurve`, `computer` and `user` all refer to the tool and must not be used after this.
    DestroyTempCurve();
    board_.spawner_.StartSpawnPass(kAppendLoopDelay, false, false);
}

void ToolDispatcher::ConfirmSmoothLine() {
    PlaceTempCurve();
    DrawSmoothLine();
}

// Opens a new curve tool even when there was none to lay.
void ToolDispatcher::ConfirmCustomCurve() {
    PlaceTempCurve();
    DrawEditableCurve();
}

}  // namespace Orvane::Toppleyard
