/*
 * Copies the light estimate of camera frames onto one light. The camera service is found in Awake,
 * and the subscription lasts from OnEnable to OnDisable, so a disabled component receives no
 * frames.
 */
#include "ar/ARLightEstimation.h"

#include "platform/Render.h"
#include "platform/World.h"

namespace Orvane::ARUtils {

void ARLightEstimation::Awake() {
    cameraManager = GetComponent<ty::ar::CameraService>();
}

void ARLightEstimation::OnEnable() {
    if (cameraManager)
        cameraManager->frameReceived.Subscribe(this, &ARLightEstimation::FrameUpdated);
}

void ARLightEstimation::OnDisable() {
    if (cameraManager) cameraManager->frameReceived.UnsubscribeOwner(this);
}

void ARLightEstimation::FrameUpdated(const ty::ar::CameraFrameEventArgs& args) {
    if (!mainDirectionalLight) return;
    const ty::ar::LightEstimation& estimate = args.lightEstimation;
    // Both values are optional and tested separately: a frame with only a brightness leaves the
    // colour temperature alone.
    if (estimate.averageBrightness) mainDirectionalLight->intensity = *estimate.averageBrightness;
    if (estimate.averageColorTemperature) {
        mainDirectionalLight->colorTemperature = *estimate.averageColorTemperature;
    }
}

}  // namespace Orvane::ARUtils
