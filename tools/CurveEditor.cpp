#include "tools/CurveEditor.h"

#include "ar/CursorInfo.h"
#include "board/DominoPlacer.h"
#include "model/DominoSettings.h"
#include "platform/Assert.h"
#include "platform/spline/SplineComponents.h"
#include "platform/ui/Ui.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

void CurveEditor::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before CurveEditor wakes");
    targetComputer = GetComponentInChildren<ty::SplineComputer>(true);
    targetUser = GetComponentInChildren<ty::SplineUser>(true);
    tube = GetComponentInChildren<ty::TubeGenerator>(true);
}

void CurveEditor::Start() {
    preview.MakeArrow(world(), endPointArrowModel, object());
    if (tube) tube->RebuildImmediate();
    NextPhase();
}

void CurveEditor::SetLabel(const char* text) {
    if (buttonText) buttonText->label = text;
}

void CurveEditor::NextPhase() {
    const int old = phase;
    phase = old + 1;
    if (old == 0) SetLabel(kSetEndpointText);
    if (phase == 2) {
        if (!skipPhase2) {
            SetLabel(kCompleteCurveText);
            return;
        }
        phase = 3;
    }
    if (phase == 3) {
        preview.Clear(world());
        // The board destroys this editor while it lays the curve: nothing of
        // the editor is read after the call.
        const bool smoothLine = skipPhase2;
        DominoPlacer* board = controller->placer;
        if (!board) return;
        if (smoothLine) {
            board->ConfirmSmoothLine();
        } else {
            board->ConfirmCustomCurve();
        }
    }
}

bool CurveEditor::LineCanReach() const {
    if (!skipPhase2 || !endPoint) return true;
    // The editor stands at the last domino's pose, +z the way the track goes on.
    const Vec3 ahead = object().InverseTransformPoint(endPoint->object().position());
    const float spacing =
        controller->dominoSettings ? controller->dominoSettings->domWidth : kDominoSize.width;
    return ahead.z >= spacing;
}

void CurveEditor::HandleConfirmButton() {
    if (phase == 1 && !LineCanReach()) return;
    const double now = world().time().realTime;
    if (tapAccepted && now - lastClickTime < kTapGuardSeconds) return;
    tapAccepted = true;
    lastClickTime = now;
    NextPhase();
}

void CurveEditor::HandleDone() {
    if (controller->tool) controller->tool->Done();
}

void CurveEditor::Update() {
    if (object().destroyed()) return;
    const CursorInfo* cursor = controller->cursorInfo;
    if (cursor) {
        if (phase == 1 && endPoint) endPoint->object().SetPosition(cursor->floorCursorPosition);
        if (phase == 2 && controlPoint) {
            controlPoint->object().SetPosition(cursor->floorCursorPosition);
        }
    }
    // The nodes' own updates may run before this one; pushing here makes the
    // curve, the tube and the preview of this frame follow the cursor.
    if (endPoint) endPoint->UpdateConnectedComputers();
    if (controlPoint) controlPoint->UpdateConnectedComputers();
    if (phase == 1 && skipPhase2) {
        const bool reaches = LineCanReach();
        SetLabel(reaches ? kSetEndpointText : kAimAheadText);
        if (!reaches) {
            preview.Clear(world());
            return;
        }
    }
    DrawPreview();
}

void CurveEditor::DrawPreview() {
    preview.Clear(world());
    if (!targetUser || !controller->patterns) return;
    const PreviewLook look = PreviewLookOf(controller);
    if (!look.model) return;
    // The live curve reports world samples, so the records are world poses.
    preview.Draw(world(), look, nullptr, controller->patterns->GetSpline(*targetUser),
                 previewHolder ? previewHolder : &object());
}

}  // namespace Orvane::Toppleyard
