#pragma once
// The placement panel of a scene move: a place button and an optional cancel
// button. While placing, it has the hub put the board at the screen-centre
// floor point every frame. Both buttons act on pointer-down.

#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UIScenePlacer : public ty::Component {
public:
    ty::ui::Panel* placeSceneUI = nullptr;
    ty::ui::Button* placeSceneBtn = nullptr;
    ty::ui::Button* cancelPlaceSceneBtn = nullptr;
    bool placing = false;

    // Shows the panel; the cancel button shows only when asked.
    void StartMove(bool showCancel);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void HandlePlaceScenePointerDown();
    void HandleCancelPointerDown();
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
