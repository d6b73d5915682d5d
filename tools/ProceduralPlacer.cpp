#include "tools/ProceduralPlacer.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "colour/ColorPal.h"
#include "platform/Assert.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolManager.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {

namespace {
constexpr int kDiamondRows = 10;
}

void ProceduralPlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before ProceduralPlacer wakes");
}

void ProceduralPlacer::Start() {
    if (endPointArrowModel)
        endPointArrowClone = world().Instantiate(*endPointArrowModel, &object());
}

void ProceduralPlacer::Update() {
    if (object().destroyed()) return;
    if (controller->tool && controller->patterns &&
        controller->tool->currentMode == ToolMode::DIAMOND) {
        layout = controller->patterns->GetDiamond(kDiamondRows, false);
    }
    DrawPreview(layout);
}

void ProceduralPlacer::Confirm() {
    if (controller->placer) controller->placer->ConfirmProcedural(std::move(layout));
    layout.clear();
}

void ProceduralPlacer::HandleDone() {
    if (controller->tool) controller->tool->SetMode(ToolMode::NONE);
}

void ProceduralPlacer::ClearPreview() {
    tool_preview::Clear(world(), previewObjects);
}

void ProceduralPlacer::DrawPreview(const std::vector<Domino>& D) {
    ClearPreview();
    if (!controller->placer || !controller->placer->previewModel) return;
    const float fade = fadeInDuration > 0 ? std::clamp(fadeInTime / fadeInDuration, 0.0f, 1.0f) : 1;
    fadeInTime += world().time().realDelta;
    const Rgba colour =
        controller->colorPal ? controller->colorPal->GetSelectedColor() : Rgba{1, 1, 1, 1};
    ty::Object* parent = previewHolder ? previewHolder : &object();
    tool_preview::DrawRun(world(), *controller->placer->previewModel, object(), D, parent, colour,
                          fade, previewObjects);
    tool_preview::PlaceArrow(endPointArrowClone, previewObjects, colour, endPointArrowInitialized);
}

}  // namespace Orvane::Toppleyard
