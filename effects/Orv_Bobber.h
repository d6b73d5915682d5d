#pragma once
// Bobs an object about the place where it was put, relative to its parent, so
// it follows the parent as it moves.

#include "effects/Wave.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Orvane {

class Orv_Bobber : public ty::Component {
public:
    float period = 0.3f;             // seconds per wave
    ty::Vec3 amplitude{0, 0.1f, 0};  // world-space displacement at the peak
    float phase = 0;                 // radians
    float frequency = 0, angularFrequency = 0, elapsedTime = 0;
    ty::Vec3 originalOffsetTransform;  // own world position minus the parent's, at start

    void Start() override;
    // Scaled time: the bobbing stops at time scale 0.
    void Update() override;
};

}  // namespace Orvane
