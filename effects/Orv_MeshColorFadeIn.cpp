#include "effects/Orv_MeshColorFadeIn.h"

#include <algorithm>

#include "platform/World.h"

namespace Orvane {

void Orv_MeshColorFadeIn::Awake() {
    myRenderer = GetComponentInChildren<ty::MeshRenderer>(true);
}

void Orv_MeshColorFadeIn::Update() {
    if (fadeInTime >= fadeInDuration) return;
    fadeInTime += world().time().realDelta;
    if (!myRenderer) return;
    myRenderer->material.color.a = std::clamp(fadeInTime / fadeInDuration, 0.0f, 1.0f);
    myRenderer->LookChanged();
}

}  // namespace Orvane
