#pragma once
// The sine wave shared by the bobbing, swaying and blinking behaviours.

#include <cmath>

namespace Orvane {

// Advances `elapsedTime` by `dt` and returns sin(elapsed * 2 pi f + phase),
// f = 1 / period. A period changed since the last call takes effect now,
// without resetting the clock.
inline float StepWave(float period, float phase, float& frequency, float& angularFrequency,
                      float& elapsedTime, float dt) {
    const float f = 1.0f / period;
    if (f != frequency) {
        frequency = f;
        angularFrequency = f * 6.2831855f;
    }
    elapsedTime += dt;
    return std::sin(elapsedTime * angularFrequency + phase);
}

}  // namespace Orvane
