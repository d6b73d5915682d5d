/*
 * Runs a placement from StartPlacement, which saves the root's pose, through Update, which moves
 * the root while the placing flag is set, to a confirm or a cancel. Both of these finish in
 * EndPlacement; cancelling first restores the saved pose.
 */
#include "ar/ARScenePlacer.h"

#include "ar/ARCursor.h"
#include "ar/ARHitTest.h"
#include "platform/World.h"

namespace Orvane::ARUtils {

void ARScenePlacer::StartPlacement() {
    if (sceneToPlace) {
        originalPosition = sceneToPlace->position();
        originalRotation = sceneToPlace->rotation();
    }
    placing = true;
    if (placer) placer->SetActive(true);
}

void ARScenePlacer::ShowCancel() {
    if (cancelButton) cancelButton->SetActive(true);
}

void ARScenePlacer::ConfirmPlacement() {
    EndPlacement();
}

void ARScenePlacer::CancelPlacement() {
    if (sceneToPlace) sceneToPlace->SetPositionAndRotation(originalPosition, originalRotation);
    EndPlacement();
}

void ARScenePlacer::EndPlacement() {
    placing = false;
    if (cancelButton) cancelButton->SetActive(false);
    if (placer) placer->SetActive(false);
}

void ARScenePlacer::Update() {
    if (!placing) return;
    ty::Vec3 hit;
    const bool found = ARHitTest && ARHitTest->TryGetPlaneFromCenterOfScreen(hit);
    if (cursor) cursor->SetReadyState(found);
    if (!found || !sceneToPlace) return;
    sceneToPlace->SetPosition(hit);
    // Without a camera of that name the root keeps its turn.
    const ty::Object* camera = world().FindObject(kCameraName);
    if (!camera) return;
    const ty::Vec3 p = sceneToPlace->position();
    const ty::Vec3 c = camera->position();
    // The target is the camera mirrored through the root: root x 1 and camera x 0 give 2. Using
    // the root's own height keeps it upright.
    sceneToPlace->LookAt({2 * p.x - c.x, p.y, 2 * p.z - c.z}, ty::Vec3::Up());
}

}  // namespace Orvane::ARUtils
