// The behaviours that fade and blink colours.

#include <algorithm>
#include <cmath>

#include "effects/MeshColorBlinker.h"
#include "effects/Orv_MeshColorFadeIn.h"
#include "effects/Orv_mini_Blinker.h"
#include "effects/TextColorBlinker.h"
#include "effects/Wave.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace {
constexpr const char* kEmission = "_EmissionColor";
}

namespace Orvane {

void Orv_MeshColorFadeIn::Awake() { myRenderer = GetComponentInChildren<ty::MeshRenderer>(true); }

void Orv_MeshColorFadeIn::Update() {
    // Ends the work once the fade is complete. It also keeps a duration of 0 away from the
    // division below, in which case the alpha is left as it was.
    if (fadeInTime >= fadeInDuration) return;
    fadeInTime += world().time().realDelta;
    if (!myRenderer) return;
    // The last step usually overshoots: 1.03 s of a 1 s fade would give 1.03, which is clamped to
    // 1.
    myRenderer->material.color.a = std::clamp(fadeInTime / fadeInDuration, 0.0f, 1.0f);
}

}  // namespace Orvane

void Orv_mini_Blinker::Start() {
    auto* renderer = GetComponent<ty::MeshRenderer>();
    // A renderer carries one material: any other index names none.
    if (!renderer || subMaterialId != 0) return;
    targetMaterial = &renderer->material;
    // The emission colour has to be read here, before the first Update writes over it. With both
    // flags set the two ends are equal and the colour stays constant.
    if (useOriginalAsOff) startColor = targetMaterial->GetColor(kEmission);
    if (useOriginalAsOn) endColor = targetMaterial->GetColor(kEmission);
}

void Orv_mini_Blinker::Update() {
    if (!targetMaterial) return;
    float s = Orvane::StepWave(period, phase, frequency, angularFrequency, elapsedTime,
                               world().time().realDelta);
    // Wave values below 0 hold startColor and values above 1 hold endColor. In between the
    // channels are blended: red from 0.2 to 1.0 at s = 0.5 gives 0.6.
    s = std::clamp(s, 0.0f, 1.0f);
    const ty::Rgba c{startColor.r + (endColor.r - startColor.r) * s,
                     startColor.g + (endColor.g - startColor.g) * s,
                     startColor.b + (endColor.b - startColor.b) * s,
                     startColor.a + (endColor.a - startColor.a) * s};
    targetMaterial->SetColor(kEmission, c);
}

namespace Orvane::Toppleyard {

void MeshColorBlinker::Awake() {
    if (auto* r = GetComponentInChildren<ty::MeshRenderer>(true)) target = &r->object();
}

// Takes the colour before the first fade changes it, since colorOn is what each blink returns to.
// Without a renderer no sequence is started.
void MeshColorBlinker::Start() {
    auto* r = target ? target->GetComponent<ty::MeshRenderer>() : nullptr;
    if (!r) return;
    colorOn = r->material.color;
    colorOff = colorOn.WithAlpha(0);
    StartSequence(Blink());
}

ty::Sequence MeshColorBlinker::Blink() {
    while (true) {
        world().tweens().ColorTo(target, colorOff, 0.5f);
        // Slightly longer than the 0.5 s tween, so one fade is over before the next begins; a full
        // blink takes 1.1 s of game time.
        co_await ty::WaitGameSeconds{0.55};
        world().tweens().ColorTo(target, colorOn, 0.5f);
        co_await ty::WaitGameSeconds{0.55};
    }
}

void TextColorBlinker::Awake() { target = GetComponentInChildren<ty::ui::Label>(true); }

void TextColorBlinker::Update() {
    if (!target) return;
    const double t = world().time().gameTime;
    // The alpha swings between 0.2 and 0.6, once in about 1.57 s (2 pi / 4). It is computed from
    // the game clock and not accumulated, so labels with this component blink in step.
    target->color.a = 0.4f + 0.2f * static_cast<float>(std::sin(4.0 * t));
}

}  // namespace Orvane::Toppleyard
