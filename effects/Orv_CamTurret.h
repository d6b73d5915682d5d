#pragma once
// Keeps an object facing one target, or sweeps its aim from one target to
// another over a given time.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace Orvane {

class Orv_CamTurret : public ty::Component {
public:
    ty::Object* lookAtTarget = nullptr;  // the single target (when not sweeping)
    bool useMultipleTargets = false;     // sweep between t1 and t2 instead
    ty::Vec3 targetPosition;             // the point faced while sweeping
    float sweepElapsedTime = 0;
    float sweepDuration = 0;
    bool isSweepDone = true;
    ty::Object* t1 = nullptr;
    ty::Object* t2 = nullptr;

    // Starts a sweep from target1 to target2 lasting `time` game seconds. The
    // targets are read every frame while the sweep runs; afterwards the last
    // point faced is kept.
    void initSweep(ty::Object* target1, ty::Object* target2, float time);

    void Update() override;
};

}  // namespace Orvane
