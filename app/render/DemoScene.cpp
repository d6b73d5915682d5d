/*
 * Builds a fixed scene of upright dominoes along a spiral, with camera, board and shadow settings
 * filled in. MakeDemoScene places each domino from the spiral's angle and then advances that angle
 * by one spacing of arc length.
 */
#include "app/render/DemoScene.h"

#include <cmath>

#include "app/render/CameraMath.h"

namespace Orvane::Toppleyard::app {

// Only the fraction of t counts, so colours repeat with period 1. At t = 0 the channels come to
// (0.2375, 0.95, 0.95).
Rgba RainbowColor(float t) {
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

Quat StandingRotation(float headingDegrees) {
    return ty::FromEuler(-90.0f, headingDegrees, 0.0f);
}

RenderScene MakeDemoScene(int count) {
    RenderScene scene;
    scene.camera = LookAtCamera({0.0f, 1.4f, -1.5f}, {0.0f, 0.0f, 0.15f});
    scene.shadows.focus = {0.0f, 0.0f, 0.0f};
    scene.shadows.radius = 0.0f;
    scene.board.visible = true;
    scene.board.pose.position = {0.0f, 0.0f, 0.0f};
    scene.dominoes.reserve(static_cast<std::size_t>(std::max(count, 0)));

    // An Archimedean spiral from the inside out, loops 0.085 m apart, walked by arc
    // length so the dominoes stand 0.024 m apart.
    const float spacing = 0.024f;
    const float loopGap = 0.085f;
    const float b = loopGap / (2.0f * ty::kPi);
    const Vec3 centre{0.0f, 0.0f, 0.1f};
    // With r = b * theta the radius grows by loopGap per turn; this start angle puts the first
    // domino 0.14 m from the centre.
    float theta = 0.14f / b;
    for (int i = 0; i < count; ++i) {
        float r = b * theta;
        Vec3 radial{std::cos(theta), 0.0f, std::sin(theta)};
        Vec3 tangent =
            ty::Normalize(Vec3{-std::sin(theta), 0.0f, std::cos(theta)} * r + radial * b);
        DominoInstance d;
        d.position = centre + radial * r;
        // The right-hand factor acts first: it stands the body up before the turn along the curve.
        d.rotation = ty::LookRotation(tangent) * ty::FromEuler(-90.0f, 0.0f, 0.0f);
        d.color = RainbowColor(static_cast<float>(i) / 120.0f);
        scene.dominoes.push_back(d);
        // A small turn covers sqrt(r * r + b * b) times its angle. At r = 0.14 that is about
        // 0.1406, so the step is 0.17 rad, and it shrinks further out.
        theta += spacing / std::sqrt(r * r + b * b);
    }
    return scene;
}

}  // namespace Orvane::Toppleyard::app
