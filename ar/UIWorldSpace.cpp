/*
 * Keeps one marker object for the whole life of the component and switches it on and off rather
 * than recreating it. Start makes it, inactive, under the scene holder; without a model or a
 * holder there is no marker, and the other methods allow for that.
 */
#include "ar/UIWorldSpace.h"

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void UIWorldSpace::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before UIWorldSpace wakes");
}

void UIWorldSpace::Start() {
    if (!placementModel || !controller->sceneHolder) return;
    placementClone = world().Instantiate(*placementModel, controller->sceneHolder,
                                         object().position(), object().rotation());
    placementClone->SetActive(false);
}

void UIWorldSpace::ShowPlacement() {
    if (placementClone) placementClone->SetActive(true);
    placementShowing = true;
}

void UIWorldSpace::HidePlacement() {
    if (placementClone) placementClone->SetActive(false);
    placementShowing = false;
}

void UIWorldSpace::UpdatePlacement() {
    if (!placementClone || !controller->placer) return;
    placementClone->SetPositionAndRotation(controller->placer->GetLastDomPosition(true),
                                           controller->placer->GetLastDomRotation(true));
}

void UIWorldSpace::Update() {
    // The flag is applied anew every frame, so a direct ShowPlacement or HidePlacement call that
    // disagrees with it lasts only until the next Update.
    if (isOn) {
        ShowPlacement();
        UpdatePlacement();
    } else {
        HidePlacement();
    }
}

}  // namespace Orvane::Toppleyard
