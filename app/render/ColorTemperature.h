#pragma once
// Colour of a black-body light source, normalised so 6500 K is white.

#include <algorithm>
#include <cmath>

#include "model/Types.h"

namespace Orvane::Toppleyard::app {

// Linear RGB of a black body at the temperature (kelvin, clamped to 1000..40000),
// scaled so that 6500 K gives (1, 1, 1).
inline Vec3 KelvinToRgb(float kelvin) {
    auto raw = [](float k) {
        float t = std::clamp(k, 1000.0f, 40000.0f) / 100.0f;
        float r, g, b;
        if (t <= 66.0f) {
            r = 255.0f;
            g = 99.4708025861f * std::log(t) - 161.1195681661f;
        } else {
            r = 329.698727446f * std::pow(t - 60.0f, -0.1332047592f);
            g = 288.1221695283f * std::pow(t - 60.0f, -0.0755148492f);
        }
        if (t >= 66.0f) {
            b = 255.0f;
        } else if (t <= 19.0f) {
            b = 0.0f;
        } else {
            b = 138.5177312231f * std::log(t - 10.0f) - 305.0447927307f;
        }
        auto c = [](float v) { return std::pow(std::clamp(v, 0.0f, 255.0f) / 255.0f, 2.2f); };
        return Vec3{c(r), c(g), c(b)};
    };
    Vec3 v = raw(kelvin);
    Vec3 white = raw(6500.0f);
    return {v.x / white.x, v.y / white.y, v.z / white.z};
}

}  // namespace Orvane::Toppleyard::app
