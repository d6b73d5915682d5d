#pragma once
// Rocks an object about its starting local Euler angles.

#include "platform/Component.h"
#include "platform/Math.h"

namespace Orvane {

class Orv_Sway : public ty::Component {
public:
    float period = 0.3f;           // seconds per wave
    ty::Vec3 amplitude{10, 0, 0};  // Euler swing at the peak, degrees
    float phase = 0;               // radians
    float frequency = 0, angularFrequency = 0, elapsedTime = 0;
    ty::Vec3 originalTransform;  // local Euler angles at start

    void Start() override;
    void Update() override;  // scaled time
};

}  // namespace Orvane
