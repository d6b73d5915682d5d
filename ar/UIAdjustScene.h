#pragma once
// The adjust screen: while a finger is held on the screen, the board slides
// by the distance the floor cursor has moved since the finger went down.

#include "model/Types.h"
#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class SceneController;

class UIAdjustScene : public ty::Component {
public:
    ty::ui::Button* screen = nullptr;  // covers the screen; pointer-down and -up only
    ty::ui::Button* done = nullptr;
    bool moving = false;
    Vec3 sceneStartPos;
    Vec3 cursorStartPos;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleScreenBtnOnPointerDown();
    void HandleScreenBtnOnPointerUp();
    void HandleDoneOnClick();
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
