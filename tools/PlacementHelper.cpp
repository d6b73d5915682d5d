/*
 * Draws each non-null preset curve once as a row of preview dominoes. Awake finds the scene's hub,
 * and Start, which depends on it, turns each curve into records and spawns one copy per record.
 * Nothing here moves or removes the copies afterwards.
 */
#include "tools/PlacementHelper.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/spline/SplineComponents.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/ToolPreview.h"

namespace Orvane::Toppleyard {

void PlacementHelper::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before PlacementHelper wakes");
}

void PlacementHelper::Start() {
    object().SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    if (!controller->patterns || !controller->placer || !controller->placer->previewModel) return;
    ty::Object* parent = previewHolder ? previewHolder : &object();
    for (ty::SplineUser* preset : presets) {
        if (!preset) continue;
        const std::vector<Domino> records = controller->patterns->GetSpline(*preset);
        const std::size_t n = records.size();
        for (std::size_t i = 0; i < n; ++i) {
            // A run of one gets 1 directly, which avoids dividing 0 by 0. With five records t is
            // 0, 0.25, 0.5, 0.75 and 1, and the clamp below lifts the first to 0.03.
            const float t = n < 2 ? 1.0f : static_cast<float>(i) / static_cast<float>(n - 1);
            previewObjects.push_back(ToolPreview::SpawnCopy(
                world(), *controller->placer->previewModel, records[i].p, records[i].r, parent,
                Rgba{1, 1, 1, std::clamp(t, 0.03f, 1.0f)}));
        }
    }
}

}  // namespace Orvane::Toppleyard
