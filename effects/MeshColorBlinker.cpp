/*
 * Start saves the renderer's colour and a copy with alpha 0, then runs Blink, which tweens back
 * and forth between the two; without a renderer nothing is started.
 */
#include "effects/MeshColorBlinker.h"

#include "platform/Render.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace Orvane::Toppleyard {

void MeshColorBlinker::Awake() {
    if (auto* r = GetComponentInChildren<ty::MeshRenderer>(true)) target = &r->object();
}

void MeshColorBlinker::Start() {
    auto* r = target ? target->GetComponent<ty::MeshRenderer>() : nullptr;
    if (!r) return;
    colorOn = r->material.color;
    colorOff = colorOn.WithAlpha(0);
    RunSequence(Blink());
}

ty::Sequence MeshColorBlinker::Blink() {
    while (true) {
        world().tweens().ColorTo(target, colorOff, 0.5f);
        // Outlasts the 0.5 s tween by 0.05 s, so the two fades do not overlap.
        co_await ty::WaitGameSeconds{0.55};
        world().tweens().ColorTo(target, colorOn, 0.5f);
        co_await ty::WaitGameSeconds{0.55};
    }
}

}  // namespace Orvane::Toppleyard
