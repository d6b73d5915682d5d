#include "app/render/DemoScene.h"

#include <cmath>

#include "app/render/CameraMath.h"

namespace ty::app {

Rgba RainbowColour(float t) {
    float h = (t - std::floor(t)) * 6.0f;
    auto channel = [h](float offset) {
        float k = std::fmod(offset + h, 6.0f);
        return 1.0f - std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
    };
    // HSV with saturation 0.75, value 0.95.
    const float s = 0.75f, v = 0.95f;
    return {v * (1.0f - s * channel(5.0f)), v * (1.0f - s * channel(3.0f)),
            v * (1.0f - s * channel(1.0f)), 1.0f};
}

Quat StandingRotation(float headingDegrees) { return FromEuler(-90.0f, headingDegrees, 0.0f); }

RenderScene MakeDemoScene(int count) {
    RenderScene scene;
    scene.camera = LookAtCamera({0.0f, 1.4f, -1.5f}, {0.0f, 0.0f, 0.15f});
    scene.shadows.focus = {0.0f, 0.0f, 0.0f};
    scene.shadows.radius = 0.0f;
    scene.board.visible = true;
    scene.board.pose.position = {0.0f, 0.0f, 0.0f};
    scene.dominoes.reserve(static_cast<std::size_t>(std::max(count, 0)));

    // Walk a curve whose curvature swings from side to side: an S that winds back.
    const float spacing = 0.024f;
    Vec3 p{-0.05f, 0.0f, -0.45f};
    float heading = -20.0f;
    for (int i = 0; i < count; ++i) {
        float s = static_cast<float>(i) * spacing;
        DominoInstance d;
        d.position = p;
        d.rotation = StandingRotation(heading);
        d.colour = RainbowColour(static_cast<float>(i) / 90.0f);
        scene.dominoes.push_back(d);
        float curvature = 130.0f * std::sin(s * 1.6f);  // degrees per metre
        heading += curvature * spacing;
        p += Vec3{std::sin(heading * kDegToRad), 0.0f, std::cos(heading * kDegToRad)} * spacing;
    }
    return scene;
}

}  // namespace ty::app
