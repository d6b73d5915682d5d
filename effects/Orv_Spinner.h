#pragma once
// Turns an object steadily about its local Euler axes, in game time.

#include "platform/Component.h"
#include "platform/Math.h"

namespace Orvane {

class Orv_Spinner : public ty::Component {
public:
    ty::Vec3 degreesPerSecond{0, 0, 100};
    float speedModifier = 1;
    ty::Vec3 offset;  // the accumulated local Euler angles; never wrapped

    void Start() override;
    void Update() override;
};

}  // namespace Orvane
