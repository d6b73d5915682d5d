/*
 * Drags the board with the floor cursor. Pointer-down records where the board and the cursor are,
 * Update applies the cursor's travel since then, and pointer-up ends the drag. The domino placer
 * is told of both ends, and the done button hands over to the controller.
 */
#include "ar/UIAdjustScene.h"

#include "ar/CursorInfo.h"
#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void UIAdjustScene::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIAdjustScene wakes");
}

void UIAdjustScene::Start() {
    if (screen) {
        screen->onPointerDown.Subscribe(this, &UIAdjustScene::HandleScreenBtnOnPointerDown);
        screen->onPointerUp.Subscribe(this, &UIAdjustScene::HandleScreenBtnOnPointerUp);
    }
    if (done) done->onClick.Subscribe(this, &UIAdjustScene::HandleDoneOnClick);
}

// Removes the handlers added in Start, so that a button that outlives this component cannot call
// into it.
void UIAdjustScene::OnDestroy() {
    if (screen) {
        screen->onPointerDown.UnsubscribeOwner(this);
        screen->onPointerUp.UnsubscribeOwner(this);
    }
    if (done) done->onClick.UnsubscribeOwner(this);
}

void UIAdjustScene::HandleScreenBtnOnPointerDown() {
    if (!controller->sceneHolder) return;
    sceneStartPos = controller->sceneHolder->position();
    cursorStartPos = controller->cursorInfo ? controller->cursorInfo->floorCursorPosition : Vec3{};
    if (controller->placer) controller->placer->StartMovingScene();
    moving = true;
}

void UIAdjustScene::HandleScreenBtnOnPointerUp() {
    if (controller->placer) controller->placer->FinishMovingScene();
    moving = false;
}

void UIAdjustScene::HandleDoneOnClick() {
    controller->DoneAdjustScene();
}

void UIAdjustScene::Update() {
    if (!moving || !controller->sceneHolder || !controller->cursorInfo) return;
    const Vec3 cursor = controller->cursorInfo->floorCursorPosition;
    // Measured from the start of the drag, so nothing accumulates: a cursor going from x 0.2 to
    // 0.5 puts the board 0.3 past its starting x.
    controller->sceneHolder->SetPosition(sceneStartPos + (cursor - cursorStartPos));
}

}  // namespace Orvane::Toppleyard
