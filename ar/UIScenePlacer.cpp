#include "ar/UIScenePlacer.h"

#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void UIScenePlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    if (placeSceneUI) placeSceneUI->Hide(true);
}

void UIScenePlacer::Start() {
    if (placeSceneBtn) {
        placeSceneBtn->onPointerDown.Subscribe(this, &UIScenePlacer::HandlePlaceScenePointerDown);
    }
    if (cancelPlaceSceneBtn) {
        cancelPlaceSceneBtn->onPointerDown.Subscribe(this, &UIScenePlacer::HandleCancelPointerDown);
        cancelPlaceSceneBtn->object().SetActive(false);
    }
}

void UIScenePlacer::StartMove(bool showCancel) {
    placing = true;
    if (placeSceneUI) placeSceneUI->Show(false);
    if (cancelPlaceSceneBtn) cancelPlaceSceneBtn->object().SetActive(showCancel);
}

void UIScenePlacer::Update() {
    if (placing && controller) controller->PlaceScene();
}

void UIScenePlacer::HandlePlaceScenePointerDown() {
    placing = false;
    if (placeSceneUI) placeSceneUI->Hide(false);
    if (controller) controller->MoveSceneComplete();
}

void UIScenePlacer::HandleCancelPointerDown() {
    placing = false;
    if (placeSceneUI) placeSceneUI->Hide(false);
    if (controller) controller->CancelSceneMove();
}

}  // namespace Orvane::Toppleyard
