#include "board/ToolDispatcher.h"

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

namespace Orvane::Toppleyard {

namespace {
constexpr float kAppendLoopDelay = 0.05f;
}

void ToolDispatcher::DestroyTempCurve() {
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
    SceneController* controller = board_.controller;
    if (board_.tempCurve && !board_.tempCurve->destroyed()) {
        board_.world().log().Info("Remove old tool");
        DestroyTempCurve();
    }
    board_.tempCurve = nullptr;
    SplineTemplates* t = controller ? controller->templates : nullptr;
    switch (newMode) {
        case ToolMode::NONE:
            break;
        case ToolMode::STRAIGHT:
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

void ToolDispatcher::EnterSplineMode(ty::SplineUser* spline) {
    if (!board_.splinePlacer) return;
    board_.tempCurve = board_.world().Instantiate(*board_.splinePlacer, &board_.object(),
                                                  board_.GetLastDomPosition(true),
                                                  board_.GetLastDomRotation(true));
    if (auto* placer = board_.tempCurve->GetComponentInChildren<SplinePlacer>(true))
        placer->spline = spline;
}

void ToolDispatcher::DrawSmoothLine() {
    DrawEditableCurve();
    if (!board_.tempCurve) return;
    if (auto* editor = board_.tempCurve->GetComponentInChildren<CurveEditor>(true))
        editor->skipPhase2 = true;
}

void ToolDispatcher::DrawEditableCurve() {
    SceneController* controller = board_.controller;
    SplineTemplates* t = controller ? controller->templates : nullptr;
    if (!t || !t->curveEditable) return;
    board_.tempCurve = board_.world().Instantiate(*t->curveEditable, &board_.object(),
                                                  board_.GetLastDomPosition(true),
                                                  board_.GetLastDomRotation(true));
}

void ToolDispatcher::DrawProcedural() {
    if (!board_.proceduralPlacer) return;
    board_.tempCurve = board_.world().Instantiate(*board_.proceduralPlacer, &board_.object(),
                                                  board_.GetLastDomPosition(true),
                                                  board_.GetLastDomRotation(true));
}

void ToolDispatcher::ConfirmSpline(ty::SplineUser* spline) {
    SceneController* controller = board_.controller;
    if (controller && controller->patterns && spline) {
        board_.history_.LayoutDominoes(controller->patterns->GetSpline(*spline));
    } else {
        board_.history_.LayoutDominoes({});
    }
    board_.spawner_.StartSpawnPass(kAppendLoopDelay, false, false);
    DestroyTempCurve();
    EnterSplineMode(spline);
}

void ToolDispatcher::ConfirmProcedural(std::vector<Domino> D) {
    board_.history_.LayoutDominoes(std::move(D));
    board_.spawner_.StartSpawnPass(kAppendLoopDelay, false, false);
    DestroyTempCurve();
    DrawProcedural();
}

void ToolDispatcher::PlaceTempCurve() {
    SceneController* controller = board_.controller;
    ty::Object* tempCurve = board_.tempCurve;
    if (!tempCurve) return;
    tempCurve->SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    auto* computer = tempCurve->GetComponentInChildren<ty::SplineComputer>(true);
    auto* user = tempCurve->GetComponentInChildren<ty::SplineUser>(true);
    // The points live in the tool's local space, so moving the tool to the
    // origin makes the samples run-relative.
    if (computer) computer->RebuildImmediate();
    if (user) user->RebuildImmediate(true);
    if (controller && controller->patterns && user) {
        board_.history_.LayoutDominoes(controller->patterns->GetSpline(*user));
    } else {
        board_.history_.LayoutDominoes({});
    }
    DestroyTempCurve();
    board_.spawner_.StartSpawnPass(kAppendLoopDelay, false, false);
}

void ToolDispatcher::ConfirmSmoothLine() {
    PlaceTempCurve();
    DrawSmoothLine();
}

void ToolDispatcher::ConfirmCustomCurve() {
    PlaceTempCurve();
    DrawEditableCurve();
}

}  // namespace Orvane::Toppleyard
