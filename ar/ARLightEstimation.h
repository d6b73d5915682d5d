#pragma once
// Lets the scene's main light follow the light estimate of each camera frame:
// the brightness becomes the light's intensity unscaled, the colour
// temperature its colour temperature; a value missing from a frame's estimate
// leaves the light's value as it was. Only while enabled.

#include "platform/Component.h"
#include "platform/ar/ArFramework.h"

namespace ty {
class Light;
}

namespace Orvane::ARUtils {

class ARLightEstimation : public ty::Component {
public:
    // The light to drive; set in the scene. May be absent (then frames change nothing).
    ty::Light* mainDirectionalLight = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FrameUpdated(const ty::ar::CameraFrameEventArgs& args);
    // The AR framework's camera service on this component's own object.
    ty::ar::CameraService* cameraManager = nullptr;
};

}  // namespace Orvane::ARUtils
