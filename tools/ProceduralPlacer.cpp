#include "tools/ProceduralPlacer.h"

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {

namespace {
// GetDiamond makes one row more than this, so the pattern has 11 rows.
constexpr int kDiamondRows = 10;
}

void ProceduralPlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before ProceduralPlacer wakes");
}

void ProceduralPlacer::Start() {
    preview.MakeArrow(world(), endPointArrowModel, object());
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
    // A moved-from vector has unspecified contents, and without a placer nothing takes them, so it
    // is emptied explicitly.
    layout.clear();
}

void ProceduralPlacer::HandleDone() {
    if (controller->tool) controller->tool->Done();
}

void ProceduralPlacer::DrawPreview(const std::vector<Domino>& D) {
    preview.Clear(world());
    preview.Draw(world(), PreviewLookOf(controller), &object(), D,
                 previewHolder ? previewHolder : &object());
}

}  // namespace Orvane::Toppleyard
