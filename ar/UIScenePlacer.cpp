/*
 * Drives a scene move between the panel and the controller. StartMove sets the placing flag,
 * Update then calls PlaceScene every frame, and either button clears the flag, hides the panel and
 * reports completion or cancellation to the controller.
 */
#include "ar/UIScenePlacer.h"

#include "platform/Assert.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void UIScenePlacer::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIScenePlacer wakes");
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
    if (placing) controller->PlaceScene();
}

void UIScenePlacer::HandlePlaceScenePointerDown() {
    // Cleared before the controller is called, so that a StartMove made during that call would
    // keep its own flag.
    placing = false;
    if (placeSceneUI) placeSceneUI->Hide(false);
    controller->MoveSceneComplete();
}

void UIScenePlacer::HandleCancelPointerDown() {
    placing = false;
    if (placeSceneUI) placeSceneUI->Hide(false);
    controller->CancelSceneMove();
}

}  // namespace Orvane::Toppleyard
