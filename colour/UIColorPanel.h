#pragma once
// The colour panel: flow and random buttons and the swatches, with the
// active choice highlighted (consistent with the palette within a frame).

#include "model/Domino.h"
#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;
class UIColorSwatches;

class UIColorPanel : public ty::Component {
public:
    UIColorSwatches* swatches = nullptr;           // set in the scene
    ty::ui::Button* colorModeFlowBtn = nullptr;    // carries a UIColorModeBtn; set in the scene
    ty::ui::Button* colorModeRandomBtn = nullptr;  // carries a UIColorModeBtn; set in the scene

    // Bound to the buttons' pointer-down: the mode changes on press.
    void ClickedColorModeFlow();
    void ClickedColorModeRandom();

    void Awake() override;
    void Start() override;
    // Follows the palette's mode.
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateSelectionState();

    SceneController* controller = nullptr;
    ColorMode currentMode = ColorMode::FLOW;
};

}  // namespace Orvane::Toppleyard
