#include "playback/DisplayStats.h"

#include <cstdint>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

int32_t DisplayStats::ToppledPercent(int32_t toppled, int32_t count) {
    if (count <= 0) return 0;
    // In whole numbers, rounded down: 53 of 100 is 53 %, and only all of them is 100 %.
    return static_cast<int32_t>(std::int64_t{toppled} * 100 / count);
}

void DisplayStats::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before DisplayStats wakes");
}

// Writes the initial count, because UpdateDominoCount returns early when nothing changed: on a
// board of 0 dominoes the label would otherwise keep its scene text.
void DisplayStats::Start() {
    if (dominoCountText) dominoCountText->text = std::to_string(dominoCountCurrent);
}

void DisplayStats::Update() {
    UpdateDominoCount();
    UpdateToppledCount();
}

void DisplayStats::UpdateDominoCount() {
    if (!controller->placer) return;
    const int32_t n = controller->placer->GetDominoCount();
    if (n == dominoCountCurrent) return;
    dominoCountCurrent = n;
    if (dominoCountText) dominoCountText->text = std::to_string(n);
}

void DisplayStats::UpdateToppledCount() {
    if (!controller->placer) return;
    ShowToppled(controller->placer->GetToppledCount());
}

void DisplayStats::ShowToppled(int32_t toppled) {
    if (!controller || !controller->placer) return;
    if (toppledCountText) toppledCountText->text = std::to_string(toppled);
    const int32_t p = ToppledPercent(toppled, controller->placer->GetDominoCount());
    if (toppledPercentText) {
        toppledPercentText->color = p == 100 ? toppledPercent100 : toppledPercentNormal;
        toppledPercentText->text = std::to_string(p) + "%";
    }
}

}  // namespace Orvane::Toppleyard
