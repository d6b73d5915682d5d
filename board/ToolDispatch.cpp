// The board's dispatch of building tools: opening the tool of the current
// mode at the end of the track, and appending what a tool confirms.

#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "platform/ObjectPool.h"
#include "platform/spline/SplineComponents.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "tools/CurveEditor.h"
#include "tools/DominoPatterns.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

namespace {
// Real seconds between the dominoes of a confirmed run, so a run of 20 drops in over about one
// second.
constexpr float kAppendLoopDelay = 0.05f;
}

// Can be called with no tool open or with one that is already destroyed: the pool and the world
// are then left alone and only the pointer is reset.
void DominoPlacer::DestroyTempCurve() {
    if (tempCurve && !tempCurve->destroyed()) {
        // The tool's preview copies go back to the pool first; destroyed with
        // the tool, they would be made anew by the next one.
        world().pool().DespawnDescendants(*tempCurve);
        world().Destroy(tempCurve);
    }
    tempCurve = nullptr;
}

// The old mode is ignored, so a change to the same mode also replaces the tool with a fresh copy.
// Closing comes first because opening overwrites `tempCurve`, and the old object could then no
// longer be reached from here.
void DominoPlacer::HandleToolModeChange(ToolMode /*oldMode*/, ToolMode newMode) {
    if (tempCurve && !tempCurve->destroyed()) {
        world().log().Info("Remove old tool");
        DestroyTempCurve();
    }
    // Also drops a pointer to an object destroyed elsewhere, which the branch above skips.
    // DrawSmoothLine tests this pointer to learn whether a tool opened.
    tempCurve = nullptr;
    SplineTemplates* t = controller ? controller->templates : nullptr;
    switch (newMode) {
        case ToolMode::NONE:
            break;
        case ToolMode::STRAIGHT:
            // Without templates the preset tool still opens, with a null shape; confirming that
            // lays an empty run.
            EnterSplineMode(t ? t->straight1 : nullptr);
            break;
        case ToolMode::CURVERIGHTSMALL:
            EnterSplineMode(t ? t->curveRightTiny : nullptr);
            break;
        case ToolMode::CURVELEFTSMALL:
            EnterSplineMode(t ? t->curveLeftTiny : nullptr);
            break;
        case ToolMode::CURVERIGHTMEDIUM:
            EnterSplineMode(t ? t->curveRightSm : nullptr);
            break;
        case ToolMode::CURVELEFTMEDIUM:
            EnterSplineMode(t ? t->curveLeftSm : nullptr);
            break;
        case ToolMode::CURVERIGHTLARGE:
            EnterSplineMode(t ? t->curveRight : nullptr);
            break;
        case ToolMode::CURVELEFTLARGE:
            EnterSplineMode(t ? t->curveLeft : nullptr);
            break;
        case ToolMode::LINESMOOTH:
            DrawSmoothLine();
            break;
        case ToolMode::CURVECUSTOM:
            DrawEditableCurve();
            break;
        case ToolMode::DIAMOND:
            DrawProcedural();
            break;
    }
    // The mode alone decides what is shown below, not whether a tool object opened, so a mode with
    // a missing template still switches the panel and the marker.
    if (!controller) return;
    UIController* ui = controller->uiController;
    if (newMode != ToolMode::NONE) {
        if (ui && ui->colors) ui->colors->Show(false);
        if (controller->uiWorld) controller->uiWorld->isOn = false;
    } else {
        if (ui && ui->colors) ui->colors->Hide(false);
        if (controller->uiWorld) controller->uiWorld->isOn = true;
    }
}

// Expects the previous tool to be closed already, since the pointer is overwritten. The shape is
// handed over after the copy is made, and the copy opens even when the shape is null.
void DominoPlacer::EnterSplineMode(ty::SplineUser* spline) {
    if (!splinePlacer) return;
    tempCurve = world().Instantiate(*splinePlacer, &object(), GetLastDomPosition(true),
                                    GetLastDomRotation(true));
    if (auto* placer = tempCurve->GetComponentInChildren<SplinePlacer>(true))
        placer->spline = spline;
}

// The same template as the editable curve, with the second phase switched off on the new copy; the
// template itself is not changed.
void DominoPlacer::DrawSmoothLine() {
    DrawEditableCurve();
    // Still null when the templates or the curve template are absent.
    if (!tempCurve) return;
    if (auto* editor = tempCurve->GetComponentInChildren<CurveEditor>(true))
        editor->skipPhase2 = true;
}

void DominoPlacer::DrawEditableCurve() {
    SplineTemplates* t = controller ? controller->templates : nullptr;
    if (!t || !t->curveEditable) return;
    tempCurve = world().Instantiate(*t->curveEditable, &object(), GetLastDomPosition(true),
                                    GetLastDomRotation(true));
}

void DominoPlacer::DrawProcedural() {
    if (!proceduralPlacer) return;
    tempCurve = world().Instantiate(*proceduralPlacer, &object(), GetLastDomPosition(true),
                                    GetLastDomRotation(true));
}

// The shape is sampled where it lies, without moving the tool as PlaceTempCurve does. The run must
// be appended before the tool reopens, because the new copy is placed at the last record's pose.
void DominoPlacer::ConfirmSpline(ty::SplineUser* spline) {
    if (controller && controller->patterns && spline) {
        LayoutDominoes(controller->patterns->GetSpline(*spline));
    } else {
        LayoutDominoes({});
    }
    // Without the override, records already placed are passed over and just the new run drops in.
    StartSpawnPass(kAppendLoopDelay, false, false);
    DestroyTempCurve();
    EnterSplineMode(spline);
}

void DominoPlacer::ConfirmProcedural(std::vector<Domino> D) {
    LayoutDominoes(std::move(D));
    StartSpawnPass(kAppendLoopDelay, false, false);
    DestroyTempCurve();
    DrawProcedural();
}

// Does nothing without an open tool. Otherwise it leaves `tempCurve` null, ready for the caller to
// open the next one.
void DominoPlacer::PlaceTempCurve() {
    if (!tempCurve) return;
    // An unrotated tool at (5, 0, 1) would sample its local point (0, 0, 2) at (5, 0, 3); from the
    // origin it gives (0, 0, 2).
    tempCurve->SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    auto* computer = tempCurve->GetComponentInChildren<ty::SplineComputer>(true);
    auto* user = tempCurve->GetComponentInChildren<ty::SplineUser>(true);
    // The points live in the tool's local space, so moving the tool to the
    // origin makes the samples run-relative.
    if (computer) computer->RebuildImmediate();
    if (user) user->RebuildImmediate(true);
    if (controller && controller->patterns && user) {
        LayoutDominoes(controller->patterns->GetSpline(*user));
    } else {
        LayoutDominoes({});
    }
    // The spline user belongs to the tool, so this must come after the sampling.
    DestroyTempCurve();
    StartSpawnPass(kAppendLoopDelay, false, false);
}

// With no tool open nothing is laid, yet a new smooth line tool still opens.
void DominoPlacer::ConfirmSmoothLine() {
    PlaceTempCurve();
    DrawSmoothLine();
}

void DominoPlacer::ConfirmCustomCurve() {
    PlaceTempCurve();
    DrawEditableCurve();
}

}  // namespace Orvane::Toppleyard
