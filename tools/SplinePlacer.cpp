#include "tools/SplinePlacer.h"

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/spline/SplineComponents.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

void SplinePlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before SplinePlacer wakes");
}

void SplinePlacer::Start() {
    preview.MakeArrow(world(), endPointArrowModel, object());
}

void SplinePlacer::Update() {
    // A tool destroyed earlier in this frame draws nothing more.
    if (object().destroyed()) return;
    // Cleared before the curve is checked, so a curve set back to null also takes its copies off
    // the screen.
    preview.Clear(world());
    if (spline) DrawPreview();
}

void SplinePlacer::Confirm() {
    if (controller->placer) controller->placer->ConfirmSpline(spline);
}

void SplinePlacer::HandleDone() {
    if (controller->tool) controller->tool->Done();
}

void SplinePlacer::DrawPreview() {
    if (!controller->patterns) return;
    const PreviewLook look = PreviewLookOf(controller);
    // Returning here spares sampling the curve when there is no model to draw.
    if (!look.model) return;
    preview.Draw(world(), look, &object(), controller->patterns->GetSpline(*spline),
                 previewHolder ? previewHolder : &object());
}

}  // namespace Orvane::Toppleyard
