/*
 * Start stores the offset from the parent, and Update places the object at the parent's position
 * plus that offset plus the wave, so movement of the parent carries through without drift.
 */
#include "effects/Orv_Bobber.h"

#include "effects/Wave.h"
#include "platform/World.h"

namespace Orvane {

namespace {
ty::Vec3 ParentPosition(const ty::Object& o) {
    return o.parent() ? o.parent()->position() : ty::Vec3{};
}
}  // namespace

void Orv_Bobber::Start() {
    originalOffsetTransform = object().position() - ParentPosition(object());
}

void Orv_Bobber::Update() {
    const float s =
        StepWave(period, phase, frequency, angularFrequency, elapsedTime, world().time().delta);
    object().SetPosition(ParentPosition(object()) + originalOffsetTransform + amplitude * s);
}

}  // namespace Orvane
