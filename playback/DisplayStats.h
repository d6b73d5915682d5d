#pragma once
// The statistics of the board: how many dominoes there are, how many have
// toppled, and the toppled percentage, in a second colour at 100 %.

#include <cstdint>
#include <string>

#include "model/Types.h"
#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class DisplayStats : public ty::Component {
public:
    SceneController* controller = nullptr;
    // ---- set in the scene ----
    ty::ui::Label* dominoCountText = nullptr;
    ty::ui::Label* toppledCountText = nullptr;
    ty::ui::Label* toppledPercentText = nullptr;
    Rgba toppledPercentNormal{1, 1, 1, 1};
    Rgba toppledPercent100{1, 0.84f, 0.2f, 1};

    // The count last written into dominoCountText.
    int32_t dominoCountCurrent = 0;

    // The whole toppled percentage, rounded down, computed in 32-bit floats;
    // 0 for an empty board.
    static int32_t ToppledPercent(int32_t toppled, int32_t count);

    // Writes `toppled` into the toppled count and percentage labels now. Update writes
    // the board's own count every frame; a replay clip calls this after the frame to show
    // the topples it recorded as they happen instead.
    void ShowToppled(int32_t toppled);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdateDominoCount();
    void UpdateToppledCount();
};

}  // namespace Orvane::Toppleyard
