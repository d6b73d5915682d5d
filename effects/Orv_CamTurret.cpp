/*
 * Each frame turns the object towards a single target or, with useMultipleTargets set, towards a
 * point that moves from t1 to t2 after initSweep and then stays put.
 */
#include "effects/Orv_CamTurret.h"

#include <algorithm>

#include "platform/World.h"

namespace Orvane {

void Orv_CamTurret::initSweep(ty::Object* target1, ty::Object* target2, float time) {
    isSweepDone = false;
    sweepDuration = time;
    sweepElapsedTime = 0;
    t1 = target1;
    t2 = target2;
}

void Orv_CamTurret::Update() {
    if (!useMultipleTargets) {
        if (lookAtTarget) object().LookAt(lookAtTarget->position(), ty::Vec3::Up());
        return;
    }
    if (!isSweepDone) {
        sweepElapsedTime += world().time().delta;
        // Set before t is computed, so the final frame still aims: 2.03 s of a 2 s sweep is
        // clamped to t = 1, exactly at t2.
        if (sweepElapsedTime >= sweepDuration) isSweepDone = true;
        const float t =
            sweepDuration > 0 ? std::clamp(sweepElapsedTime / sweepDuration, 0.0f, 1.0f) : 1.0f;
        if (t1 && t2) {
            const ty::Vec3 a = t1->position();
            targetPosition = a + (t2->position() - a) * t;
        }
    }
    object().LookAt(targetPosition, ty::Vec3::Up());
}

}  // namespace Orvane
