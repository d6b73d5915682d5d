#pragma once
// Blinks the emission colour of the renderer on the same object, in real time.
// With the construction values the emission blends from transparent black
// (negative half of the wave) up to the material's own emission colour.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Render.h"

class Orv_mini_Blinker : public ty::Component {
public:
    std::int32_t subMaterialId = 0;  // index into the renderer's materials (it has one)
    bool useOriginalAsOn = true;
    bool useOriginalAsOff = false;
    ty::Rgba startColor{0, 0, 0, 0};         // off end of the blend
    ty::Rgba endColor{0, 0, 0, 0};           // on end of the blend
    ty::Material* targetMaterial = nullptr;  // the renderer's own instance; null: nothing blinks
    float period = 0.3f;
    float phase = 0;
    float frequency = 0, angularFrequency = 0, elapsedTime = 0;

    void Start() override;
    void Update() override;
};
