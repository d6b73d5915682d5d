// The behaviours that move and turn objects: bobbing, swaying, spinning and aiming.

#include <algorithm>

#include "effects/Orv_Bobber.h"
#include "effects/Orv_CamTurret.h"
#include "effects/Orv_Spinner.h"
#include "effects/Orv_Sway.h"
#include "effects/Wave.h"
#include "platform/World.h"

namespace Orvane {

namespace {
// An object without a parent is measured from the world origin, so its offset is simply its world
// position.
ty::Vec3 ParentPosition(const ty::Object& o) {
    return o.parent() ? o.parent()->position() : ty::Vec3{};
}
}  // namespace

void Orv_Bobber::Start() { originalOffsetTransform = object().position() - ParentPosition(object()); }

void Orv_Bobber::Update() {
    const float s = StepWave(period, phase, frequency, angularFrequency, elapsedTime,
                             world().time().delta);
    // Rebuilt from the stored offset each frame instead of added to the current position, so the
    // bobbing does not drift. Only the parent's position counts, not its rotation.
    object().SetPosition(ParentPosition(object()) + originalOffsetTransform + amplitude * s);
}

void Orv_Sway::Start() { originalTransform = object().localEulerAngles(); }

void Orv_Sway::Update() {
    const float s = StepWave(period, phase, frequency, angularFrequency, elapsedTime,
                             world().time().delta);
    // The sway is added to the angles saved at start, so a turn applied from outside is
    // overwritten on the next frame.
    object().SetLocalEulerAngles(originalTransform + amplitude * s);
}

void Orv_Spinner::Start() { offset = object().localEulerAngles(); }

void Orv_Spinner::Update() {
    // Unlike the sway, this adds up: 90 degrees per second with a modifier of 2 turns 90 degrees
    // in half a second.
    offset += degreesPerSecond * (world().time().delta * speedModifier);
    object().SetLocalEulerAngles(offset);
}

// Restarts the timer even in the middle of a sweep. It does not set useMultipleTargets, which must
// be true for the sweep to show.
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
        // Marked done before the aim is computed, so this last frame still runs with t clamped to
        // 1 and ends exactly on t2. A duration of 0 goes there at once.
        if (sweepElapsedTime >= sweepDuration) isSweepDone = true;
        const float t =
            sweepDuration > 0 ? std::clamp(sweepElapsedTime / sweepDuration, 0.0f, 1.0f) : 1.0f;
        if (t1 && t2) {
            const ty::Vec3 a = t1->position();
            targetPosition = a + (t2->position() - a) * t;
        }
    }
    // Runs after the sweep as well, because the object itself may move while the point stays
    // fixed.
    object().LookAt(targetPosition, ty::Vec3::Up());
}

}  // namespace Orvane
