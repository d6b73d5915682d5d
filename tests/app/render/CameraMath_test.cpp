/*
 * Tests the camera mathematics and the colour temperature conversion as plain functions, with no
 * GL context. The camera tests build a view with LookAtCamera, then check WorldToScreen and
 * ScreenPointToRay against each other and against known directions. The last test covers
 * KelvinToRgb on both sides of neutral and beyond its range.
 */
#include "app/render/CameraMath.h"

#include <gtest/gtest.h>

#include "app/render/ColorTemperature.h"

namespace Orvane::Toppleyard::app {
namespace {

TEST(CameraMath, TargetLandsInTheCentreAndRaysRoundTrip) {
    CameraView camera = LookAtCamera({0.3f, 1.4f, -1.5f}, {0.0f, 0.0f, 0.2f});
    // The target must project to half of each dimension: 1080 / 2 = 540 and 1920 / 2 = 960.
    ScreenPoint centre = WorldToScreen(camera, {0.0f, 0.0f, 0.2f}, 1080, 1920);
    EXPECT_NEAR(centre.x, 540.0f, 0.5f);
    EXPECT_NEAR(centre.y, 960.0f, 0.5f);

    const float pixels[][2] = {{0, 0}, {1079, 0}, {100, 1800}, {540, 1500}, {900, 300}};
    for (const auto& px : pixels) {
        Ray ray = ScreenPointToRay(camera, px[0], px[1], 1080, 1920);
        // Every point on a pixel's ray projects back to that pixel, so the distance of 2 is
        // arbitrary as long as it is positive.
        ScreenPoint back = WorldToScreen(camera, ray.origin + ray.direction * 2.0f, 1080, 1920);
        EXPECT_NEAR(back.x, px[0], 0.05f);
        EXPECT_NEAR(back.y, px[1], 0.05f);
    }
}

TEST(CameraMath, UpIsUpAndBehindIsNotInFront) {
    CameraView camera = LookAtCamera({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f});
    // The camera looks along +z. Screen y grows downwards, so a point above the axis lands below
    // 50, half of the 100-pixel height.
    ScreenPoint high = WorldToScreen(camera, {0.0f, 1.5f, 2.0f}, 100, 100);
    ScreenPoint right = WorldToScreen(camera, {0.5f, 1.0f, 2.0f}, 100, 100);
    EXPECT_LT(high.y, 50.0f);
    EXPECT_GT(right.x, 50.0f);
    EXPECT_FALSE(WorldToScreen(camera, {0.0f, 1.0f, -1.0f}, 100, 100).InFront());
}

TEST(ColorTemperature, NeutralAtDaylightWarmBelowCoolAbove) {
    Vec3 neutral = KelvinToRgb(6500.0f);
    EXPECT_NEAR(neutral.x, 1.0f, 1e-4f);
    EXPECT_NEAR(neutral.y, 1.0f, 1e-4f);
    EXPECT_NEAR(neutral.z, 1.0f, 1e-4f);
    for (float warm : {1500.0f, 2700.0f, 4000.0f}) {
        Vec3 c = KelvinToRgb(warm);
        // Warm light must fall strictly from red through green to blue, not merely have a weak
        // blue.
        EXPECT_GT(c.x, c.y) << warm;
        EXPECT_GT(c.y, c.z) << warm;
    }
    Vec3 cool = KelvinToRgb(10000.0f);
    EXPECT_GT(cool.z, cool.x);
    // Out-of-range input is clamped, never NaN.
    for (float odd : {-5.0f, 0.0f, 1e9f}) {
        Vec3 c = KelvinToRgb(odd);
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) << odd;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard::app
