#include "tools/SplinePlacer.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "colour/ColorPal.h"
#include "platform/Assert.h"
#include "platform/spline/SplineComponents.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolManager.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {

void SplinePlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before SplinePlacer wakes");
}

void SplinePlacer::Start() {
    if (endPointArrowModel)
        endPointArrowClone = world().Instantiate(*endPointArrowModel, &object());
}

void SplinePlacer::Update() {
    // A tool destroyed earlier in this frame draws nothing more.
    if (object().destroyed()) return;
    ClearPreview();
    if (spline) DrawPreview();
}

void SplinePlacer::Confirm() {
    if (controller->placer) controller->placer->ConfirmSpline(spline);
}

void SplinePlacer::HandleDone() {
    if (controller->tool) controller->tool->SetMode(ToolMode::NONE);
}

void SplinePlacer::ClearPreview() {
    tool_preview::Clear(world(), previewObjects);
}

void SplinePlacer::DrawPreview() {
    if (!controller->patterns || !controller->placer || !controller->placer->previewModel) return;
    const std::vector<Domino> records = controller->patterns->GetSpline(*spline);
    const float fade = fadeInDuration > 0 ? std::clamp(fadeInTime / fadeInDuration, 0.0f, 1.0f) : 1;
    fadeInTime += world().time().realDelta;
    const Rgba colour =
        controller->colorPal ? controller->colorPal->GetSelectedColor() : Rgba{1, 1, 1, 1};
    ty::Object* parent = previewHolder ? previewHolder : &object();
    tool_preview::DrawRun(world(), *controller->placer->previewModel, object(), records, parent,
                          colour, fade, previewObjects);
    tool_preview::PlaceArrow(endPointArrowClone, previewObjects, colour, endPointArrowInitialized);
}

}  // namespace Orvane::Toppleyard
