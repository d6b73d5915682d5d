/*
 * Finds a label in Awake; Update computes its alpha straight from game time, so no phase is stored
 * here.
 */
#include "effects/TextColorBlinker.h"

#include <cmath>

#include "platform/World.h"

namespace Orvane::Toppleyard {

void TextColorBlinker::Awake() {
    target = GetComponentInChildren<ty::ui::Label>(true);
}

void TextColorBlinker::Update() {
    if (!target) return;
    const double t = world().time().gameTime;
    target->color.a = 0.4f + 0.2f * static_cast<float>(std::sin(4.0 * t));
}

}  // namespace Orvane::Toppleyard
