/*
 * Start stores the resting angles; Update adds the current wave to those, so swings never build up
 * across frames.
 */
#include "effects/Orv_Sway.h"

#include "effects/Wave.h"
#include "platform/World.h"

namespace Orvane {

void Orv_Sway::Start() {
    originalTransform = object().localEulerAngles();
}

void Orv_Sway::Update() {
    const float s =
        StepWave(period, phase, frequency, angularFrequency, elapsedTime, world().time().delta);
    object().SetLocalEulerAngles(originalTransform + amplitude * s);
}

}  // namespace Orvane
