/*
 * Start takes over the object's current angles; Update adds this frame's turn and writes the sum
 * back.
 */
#include "effects/Orv_Spinner.h"

#include "platform/World.h"

namespace Orvane {

void Orv_Spinner::Start() {
    offset = object().localEulerAngles();
}

void Orv_Spinner::Update() {
    offset += degreesPerSecond * (world().time().delta * speedModifier);
    object().SetLocalEulerAngles(offset);
}

}  // namespace Orvane
