#include "effects/Orv_mini_Blinker.h"

#include <algorithm>

#include "effects/Wave.h"
#include "platform/World.h"

namespace {
constexpr const char* kEmission = "_EmissionColor";
}

void Orv_mini_Blinker::Start() {
    auto* renderer = GetComponent<ty::MeshRenderer>();
    // A renderer carries one material: any other index names none.
    if (!renderer || subMaterialId != 0) return;
    targetMaterial = &renderer->material;
    // Read here once, because Update overwrites this same colour.
    if (useOriginalAsOff) startColor = targetMaterial->GetColor(kEmission);
    if (useOriginalAsOn) endColor = targetMaterial->GetColor(kEmission);
}

void Orv_mini_Blinker::Update() {
    if (!targetMaterial) return;
    float s = Orvane::StepWave(period, phase, frequency, angularFrequency, elapsedTime,
                               world().time().realDelta);
    s = std::clamp(s, 0.0f, 1.0f);
    const ty::Rgba c{startColor.r + (endColor.r - startColor.r) * s,
                     startColor.g + (endColor.g - startColor.g) * s,
                     startColor.b + (endColor.b - startColor.b) * s,
                     startColor.a + (endColor.a - startColor.a) * s};
    targetMaterial->SetColor(kEmission, c);
    if (auto* renderer = GetComponent<ty::MeshRenderer>()) renderer->LookChanged();
}
