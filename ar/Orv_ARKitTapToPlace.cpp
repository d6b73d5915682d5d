/*
 * Turns the screen's sleep timeout off once, at start.
 */
#include "ar/Orv_ARKitTapToPlace.h"

#include "platform/World.h"

namespace Orvane {

void Orv_ARKitTapToPlace::Start() {
    world().screen().sleepTimeout = ty::Screen::kNeverSleep;
}

}  // namespace Orvane
