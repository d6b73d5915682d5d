/*
 * Tests a curve through points by comparing it with shapes whose length and direction are known,
 * or with a second measure made from its own samples. Two scales run through the tests: percent,
 * from 0 to 1, which Evaluate takes, and arc length, which Length and DistanceAtPercent return;
 * Travel goes from a percent and a distance to a new percent. Edits and transforms only mark
 * cached measurements as outdated, and the next query or Rebuild renews them, so the tests also
 * check when that happens.
 */
#include "platform/spline/SplineCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Assert.h"

namespace ty {
namespace {

// Allowed error per component of a unit direction; positions and lengths get tolerances of their
// own.
constexpr float kDirTol = 1e-4f;

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// An uneven curve bending in all three axes, with a set tangent only at its start. Its straight
// chords add up to about 2.25, so it is at least that long and the distances travelled in the
// tests stay within it.
SplineCurve Wiggle() {
    return SplineCurve({{{0, 0, 0}, Vec3::Up(), Vec3::Forward()},
                        {{0.3f, 0.1f, 0.5f}},
                        {{-0.2f, 0, 1.1f}},
                        {{0.4f, 0.2f, 1.7f}}});
}

TEST(SplineCurveLength, StraightChordIsExact) {
    // The lengths run from 0.019 to about 6.3, so the tolerances below are relative; a fixed one
    // would be too loose for the shortest chord.
    const struct {
        Vec3 a, b;
    } cases[] = {{{0, 0, 0}, {0, 0, 1}}, {{1, 2, 3}, {-4, 5, 0.5f}}, {{0, 0, 0}, {0, 0, 0.019f}}};
    for (const auto& c : cases) {
        SplineCurve curve({{c.a}, {c.b}});
        double expected = Distance(c.a, c.b);
        EXPECT_NEAR(curve.Length(), expected, 1e-5 * expected);
        // Automatic tangents along the chord give constant speed: percent is distance.
        EXPECT_NEAR(curve.DistanceAtPercent(0.25), 0.25 * expected, 1e-5 * expected);
    }
}

TEST(SplineCurveLength, ThreePointsOnACircleTraceTheCircle) {
    // Unequally spaced points on a circle of radius 0.5: the automatic tangents
    // are the circle's, so the curve follows it and measures its arc.
    const double r = 0.5;
    const double angles[] = {0.0, 0.35, 1.2};
    std::vector<SplinePoint> pts;
    for (double a : angles) {
        pts.push_back(
            {{static_cast<float>(r * std::cos(a)), 0, static_cast<float>(r * std::sin(a))}});
    }
    SplineCurve curve(pts);
    EXPECT_NEAR(curve.Length(), r * 1.2, 1e-3 * r * 1.2);
    // Steps of 0.05 also sample between the given points, where a curve with wrong tangents would
    // leave the circle even though it still passes through all three.
    for (int k = 0; k <= 20; ++k) {
        const double p = k * 0.05;
        Vec3 pos = curve.Evaluate(p).position;
        EXPECT_NEAR(std::hypot(pos.x, pos.z), r, 2e-4) << p;
    }
}

TEST(SplineCurveLength, EmptyAndSinglePointCurvesHaveNoLength) {
    SplineCurve empty;
    EXPECT_EQ(empty.Length(), 0.0);
    EXPECT_EQ(empty.Travel(0, 1.0f), 0.0);
    SplineCurve one({{{1, 2, 3}, Vec3::Up(), Vec3::Right()}});
    EXPECT_EQ(one.Length(), 0.0);
    // With no neighbour to derive a direction from, each percent gives the point itself and
    // forward comes from its own tangent.
    SplineSample s = one.Evaluate(0.7);
    ExpectVecNear(s.position, {1, 2, 3}, 1e-6f);
    ExpectVecNear(s.forward, Vec3::Right(), kDirTol);
}

TEST(SplineCurveTravel, LandsAtTheRequestedArcLength) {
    SplineCurve curve = Wiggle();
    const double total = curve.Length();
    ASSERT_GT(total, 1.0);
    // Independent measure: sum of chords over a fine, even parameter walk.
    auto chordLength = [&](double p0, double p1) {
        // The chords of so fine a walk fall short of the arc by far less than the tolerance. Each
        // percent is computed afresh from p0, so rounding does not build up over the steps.
        const int steps = 20000;
        double sum = 0;
        Vec3 prev = curve.Evaluate(p0).position;
        for (int i = 1; i <= steps; ++i) {
            Vec3 cur = curve.Evaluate(p0 + (p1 - p0) * i / steps).position;
            sum += Distance(prev, cur);
            prev = cur;
        }
        return sum;
    };
    EXPECT_NEAR(chordLength(0, 1), total, 1e-5 * total);
    for (float d : {0.019f, 0.37f, 0.9f, 1.5f}) {
        double p = curve.Travel(0, d);
        EXPECT_NEAR(chordLength(0, p), d, 1e-5) << d;
        // DistanceAtPercent should undo Travel. This check is tighter than the one above, but
        // alone it would miss an error that both methods share.
        EXPECT_NEAR(curve.DistanceAtPercent(p), d, 1e-6) << d;
    }
}

TEST(SplineCurveTravel, ForwardBackwardAndClampedAtTheEnds) {
    SplineCurve curve = Wiggle();
    const double total = curve.Length();
    double mid = curve.Travel(0, 0.8f);
    // mid lies 0.8 along the curve, so 0.3 forward lands at 1.1 and 0.3 back at 0.5.
    EXPECT_NEAR(curve.DistanceAtPercent(curve.Travel(mid, 0.3f)), 1.1, 1e-6);
    EXPECT_NEAR(curve.DistanceAtPercent(curve.Travel(mid, -0.3f)), 0.5, 1e-6);
    EXPECT_EQ(curve.Travel(mid, static_cast<float>(total * 2)), 1.0);
    EXPECT_EQ(curve.Travel(mid, -static_cast<float>(total * 2)), 0.0);
    // A distance that is not a number must leave the percent exactly as it was, just as a zero
    // distance does, so that NaN cannot spread into the caller's position.
    EXPECT_EQ(curve.Travel(mid, std::nanf("")), mid);
    EXPECT_EQ(curve.Travel(mid, 0.0f), mid);
}

TEST(SplineCurveEvaluate, RotationLooksAlongForwardWithUpFromTheNormal) {
    std::vector<SplinePoint> pts = {{{0, 0, 0}, Vec3::Up(), Vec3::Forward()},
                                    {{0, 0.5f, 1}, Normalize({1, 1, 0})}};
    SplineCurve curve(pts);
    for (double p : {0.0, 0.3, 0.6, 1.0}) {
        SplineSample s = curve.Evaluate(p);
        ExpectVecNear(Rotate(s.rotation, Vec3::Forward()), s.forward, kDirTol);
        ExpectVecNear(Rotate(s.rotation, Vec3::Up()), s.up, kDirTol);
        EXPECT_NEAR(Dot(s.forward, s.up), 0.0f, kDirTol);
        EXPECT_NEAR(Length(s.forward), 1.0f, kDirTol);
        EXPECT_EQ(s.percent, p);
    }
    // Forward is the tangent: a small step along the curve moves along it.
    SplineSample s = curve.Evaluate(0.4);
    // Travel makes the step 1e-3 long in space whatever the local speed. The tolerance is wider
    // than kDirTol because a chord only approximates the tangent and subtracting two close
    // positions loses digits.
    Vec3 step = curve.Evaluate(curve.Travel(0.4, 1e-3f)).position - s.position;
    ExpectVecNear(Normalize(step), s.forward, 2e-3f);
    // The end's up leans with the end normal, kept perpendicular to forward.
    SplineSample end = curve.Evaluate(1.0);
    // If the end tangent ran along the chord, removing its share from the normal (0.71, 0.71, 0)
    // would leave up.x near 0.75; an up taken from the start normal would leave it at 0.
    EXPECT_GT(end.up.x, 0.3f);
}

TEST(SplineCurveEdit, PinnedStartTangentHoldsWhileTheEndMoves) {
    SplineCurve curve(
        {{{0, 0, 0}, Vec3::Up(), Vec3::Forward()}, {{0, 0, 0.3f}}, {{0.2f, 0, 0.6f}}});
    // The third end lies behind the start, so the curve has to double back while still leaving the
    // start along +z.
    const Vec3 ends[] = {{0.5f, 0, 0.2f}, {-0.8f, 0, 0.4f}, {0, 0, -0.5f}, {0.1f, 0.3f, 1.5f}};
    for (Vec3 e : ends) {
        ASSERT_TRUE(curve.SetPointPosition(2, e));
        SplineSample start = curve.Evaluate(0);
        ExpectVecNear(start.position, Vec3::Zero(), 1e-6f);
        ExpectVecNear(start.forward, Vec3::Forward(), kDirTol);
        ExpectVecNear(start.up, Vec3::Up(), kDirTol);
        ExpectVecNear(curve.Evaluate(1).position, e, 1e-5f);
    }
    // The curve has points 0 to 2. The setters answer a bad index with false, unlike Point, which
    // stops the program when checks are on.
    EXPECT_FALSE(curve.SetPointPosition(3, {1, 1, 1}));
    EXPECT_FALSE(curve.SetPoint(7, {}));
}

TEST(SplineCurveEdit, EditsRebuildLazilyAndRebuildClearsDirty) {
    SplineCurve curve({{{0, 0, 0}}, {{0, 0, 1}}});
    // Asking for the length builds the cache, which is why the curve is clean on the next line.
    EXPECT_NEAR(curve.Length(), 1.0, 1e-6);
    EXPECT_FALSE(curve.IsDirty());
    curve.SetPointPosition(1, {0, 0, 2});
    EXPECT_TRUE(curve.IsDirty());
    curve.Rebuild();
    EXPECT_FALSE(curve.IsDirty());
    EXPECT_NEAR(curve.Length(), 2.0, 1e-6);
    curve.SetPoints({{{0, 0, 0}}, {{3, 0, 0}}});
    EXPECT_NEAR(curve.Length(), 3.0, 1e-6);
    // Setting the same transform again keeps the cache.
    curve.SetTransform({});
    EXPECT_FALSE(curve.IsDirty());
}

TEST(SplineCurveEdit, CoincidentPointsStayFinite) {
    // The first and last segments have no length, so dividing by their point spacing would give
    // NaN. The whole length of 1 comes from the middle segment, and forward must be +z even on the
    // empty ones.
    SplineCurve curve({{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 1}}, {{0, 0, 1}}});
    EXPECT_NEAR(curve.Length(), 1.0, 1e-5);
    for (int k = 0; k <= 8; ++k) {
        const double p = k * 0.125;
        SplineSample s = curve.Evaluate(p);
        EXPECT_TRUE(std::isfinite(s.position.z) && std::isfinite(s.rotation.w)) << p;
        ExpectVecNear(s.forward, Vec3::Forward(), kDirTol);
    }
    EXPECT_NEAR(curve.DistanceAtPercent(curve.Travel(0, 0.5f)), 0.5, 1e-6);
}

TEST(SplineCurveSpace, TransformedCurveMatchesTransformedLocalSamples) {
    SplineCurve local = Wiggle();
    SplineCurve world = Wiggle();
    const SplineTransform tr{{1, 2, 3}, FromEuler(10, 70, 5), {2, 2, 2}};
    world.SetTransform(tr);
    // A uniform scale of 2 doubles every length; moving and turning change none.
    EXPECT_NEAR(world.Length(), 2.0 * local.Length(), 1e-5 * world.Length());
    for (double p : {0.0, 0.2, 0.55, 1.0}) {
        SplineSample expected = TransformSample(local.Evaluate(p), tr);
        SplineSample got = world.Evaluate(p);
        ExpectVecNear(got.position, expected.position, 1e-5f);
        EXPECT_LT(AngleBetween(got.rotation, expected.rotation), 0.05f) << p;
    }
}

TEST(SplineCurveSpace, PerAxisScaleIsMeasuredInSampleSpace) {
    SplineCurve curve({{{0, 0, 0}}, {{1, 0, 1}}});
    curve.SetTransform({{}, Quat::Identity(), {3, 1, 1}});
    // The chord (1, 0, 1) becomes (3, 0, 1), with length sqrt(10), about 3.16. No single factor on
    // the local length of 1.41 would do for every direction, so measuring has to follow the
    // scaling.
    EXPECT_NEAR(curve.Length(), std::sqrt(10.0), 1e-5);
    ExpectVecNear(curve.Evaluate(1).position, {3, 0, 1}, 1e-6f);
    ExpectVecNear(curve.Evaluate(0.5).forward, Normalize({3, 0, 1}), kDirTol);
}

#if TY_CHECKS_ON
TEST(SplineCurveDeathTest, PointOutOfRangeNamesTheFix) {
    // This style runs the test binary afresh for the dying statement instead of continuing in a
    // forked copy, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SplineCurve curve = Wiggle();
    EXPECT_EQ(curve.Point(3).position, (Vec3{0.4f, 0.2f, 1.7f}));
    // Of four points, 3 is the last valid index and 4 the first bad one. The expected message is a
    // regular expression, hence the escaped parentheses.
    EXPECT_DEATH(static_cast<void>(curve.Point(4)), "ask for a point below PointCount\\(\\)");
}
#endif

}  // namespace
}  // namespace ty
