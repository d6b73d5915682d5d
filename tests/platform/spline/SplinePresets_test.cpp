/*
 * Samples the preset splines and compares them with plain line and circle geometry. The presets
 * start at the origin heading along +z, so expected positions can be written down directly, with
 * +x as the right side. Evaluate takes a curve parameter from 0 at the start to 1 at the end, not
 * a distance; Travel turns a distance along the curve into such a parameter, and the equal-step
 * test chains the two.
 */
#include "platform/spline/SplinePresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ty {
namespace {

// Tolerance for unit direction vectors, looser than the 1e-6 that most end positions are held to.
constexpr float kDirTol = 1e-4f;

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(SplinePresets, EveryPresetStartsAtTheOriginFacingForwardWithUpUp) {
    const struct {
        const char* name;
        SplineCurve curve;
    } cases[] = {
        {"straight", MakeStraight(0.4f)},
        {"right small", MakeArc(0.15f, 90, true)},
        {"left small", MakeArc(0.15f, 90, false)},
        {"right large", MakeArc(0.5f, 60, true)},
        {"left large", MakeArc(0.5f, 180, false)},
        {"editable", MakeEditableCurve({0.05f, 0, 0.2f}, {0.3f, 0, 0.5f})},
        {"editable behind", MakeEditableCurve({-0.3f, 0, 0.01f}, {0, 0, -0.4f})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SplineSample s = c.curve.Evaluate(0);
        ExpectVecNear(s.position, Vec3::Zero(), 1e-6f);
        EXPECT_LT(AngleBetween(s.rotation, Quat::Identity()), 0.01f);
        ExpectVecNear(s.forward, Vec3::Forward(), kDirTol);
        ExpectVecNear(s.up, Vec3::Up(), kDirTol);
    }
}

TEST(SplinePresets, StraightLengthIsExact) {
    for (float len : {0.019f, 0.2f, 1.0f, 7.5f}) {
        SplineCurve c = MakeStraight(len);
        // The tolerance scales with the length: for 0.019 it is 1.9e-7, which a fixed bound suited
        // to 7.5 would not enforce.
        EXPECT_NEAR(c.Length(), len, 1e-5 * len);
        ExpectVecNear(c.Evaluate(1).position, {0, 0, len}, 1e-6f);
    }
    // Zero and negative lengths must give exactly zero, so callers can compare without a
    // tolerance.
    EXPECT_EQ(MakeStraight(0).Length(), 0.0);
    EXPECT_EQ(MakeStraight(-1).Length(), 0.0);
}

TEST(SplinePresets, ArcLengthMatchesTheCircle) {
    const struct {
        float radius, degrees;
    } cases[] = {{0.1f, 90}, {0.25f, 90}, {1.0f, 90}, {0.3f, 30}, {0.3f, 135}, {0.2f, 360}};
    for (const auto& c : cases) {
        // Radius times the angle in radians: 0.3 at 135 degrees gives about 0.707. Both turning
        // sides must have this length.
        double expected = c.radius * c.degrees * std::numbers::pi / 180.0;
        for (bool right : {true, false}) {
            double len = MakeArc(c.radius, c.degrees, right).Length();
            EXPECT_NEAR(len, expected, 1e-4 * expected) << c.radius << " " << c.degrees;
        }
    }
}

TEST(SplinePresets, QuarterArcEndsFacingItsSide) {
    const float r = 0.3f;
    SplineSample right = MakeArc(r, 90, true).Evaluate(1);
    // The right-hand circle has its centre at (r, 0, 0), so a quarter turn from the origin ends
    // level with the centre in x and r ahead in z.
    ExpectVecNear(right.position, {r, 0, r}, 1e-5f);
    ExpectVecNear(right.forward, Vec3::Right(), kDirTol);
    ExpectVecNear(right.up, Vec3::Up(), kDirTol);
    SplineSample left = MakeArc(r, 90, false).Evaluate(1);
    ExpectVecNear(left.position, {-r, 0, r}, 1e-5f);
    ExpectVecNear(left.forward, -Vec3::Right(), kDirTol);
    // A negative angle turns the other way.
    ExpectVecNear(MakeArc(r, -90, true).Evaluate(1).position, {-r, 0, r}, 1e-5f);
}

TEST(SplinePresets, EqualStepsAlongAnArcAreEqualArcs) {
    // Dominoes 0.019 m apart along a quarter circle: consecutive samples sit at
    // the chord of a 0.019 m arc, and every sample lies on the circle.
    const double r = 0.25, d = 0.019;
    SplineCurve arc = MakeArc(static_cast<float>(r), 90, true);
    // An arc of 0.019 on this radius spans 0.076 rad, which gives a chord of about 0.018995.
    const double chord = 2 * r * std::sin(d / (2 * r));
    Vec3 prev = arc.Evaluate(0).position;
    // The arc is about 0.3927 long, so i runs from 1 to 20 and the last sample falls short of the
    // end.
    for (int i = 1; i * d < arc.Length(); ++i) {
        // Each distance is measured from the start rather than from the previous sample, so step
        // errors do not add up.
        Vec3 p = arc.Evaluate(arc.Travel(0, static_cast<float>(i * d))).position;
        EXPECT_NEAR(Distance(p, prev), chord, 1e-4) << i;
        EXPECT_NEAR(std::hypot(p.x - r, p.z), r, 1e-4) << i;
        // The angle swept from the start is the arc length over the radius.
        EXPECT_NEAR(std::atan2(p.z, r - p.x), i * d / r, 1e-4 / r) << i;
        prev = p;
    }
}

TEST(SplinePresets, DegenerateArcsCollapseAtTheOrigin) {
    // An infinite angle collapses like NaN, while a huge but finite one is shortened instead, as
    // the next test shows. Even without length the curve must still give a usable forward
    // direction.
    for (const SplineCurve& c : {MakeArc(0, 90, true), MakeArc(0.2f, 0, false),
                                 MakeArc(std::nanf(""), 90, true), MakeArc(0.2f, INFINITY, true)}) {
        EXPECT_EQ(c.Length(), 0.0);
        ExpectVecNear(c.Evaluate(1).forward, Vec3::Forward(), kDirTol);
    }
}

TEST(SplinePresets, EndlessArcIsCutToTwentyTurns) {
    SplineCurve c = MakeArc(0.1f, 1e30f, true);
    // Twenty turns are 40 pi radians, so a radius of 0.1 gives a length of about 12.57.
    EXPECT_NEAR(c.Length(), 0.1 * 40 * std::numbers::pi, 1e-3);
}

TEST(SplinePresets, EditableCurvePassesThroughItsPoints) {
    SplineCurve c = MakeEditableCurve({0.1f, 0, 0.3f}, {0.4f, 0, 0.4f});
    ASSERT_EQ(c.PointCount(), 3u);
    // Three points make two segments that share the parameter range equally, so the control point
    // sits at 0.5.
    ExpectVecNear(c.Evaluate(0.5).position, {0.1f, 0, 0.3f}, 1e-6f);
    ExpectVecNear(c.Evaluate(1).position, {0.4f, 0, 0.4f}, 1e-6f);
    // Both points move to the left side after construction. The end must stay where it was put
    // when the control moves, and the start must keep its forward heading.
    c.SetPointPosition(kEditableEndIndex, {-0.4f, 0, 0.6f});
    c.SetPointPosition(kEditableControlIndex, {-0.1f, 0, 0.2f});
    ExpectVecNear(c.Evaluate(1).position, {-0.4f, 0, 0.6f}, 1e-6f);
    ExpectVecNear(c.Evaluate(0).forward, Vec3::Forward(), kDirTol);
}

}  // namespace
}  // namespace ty
