/*
 * Builds tubes around curves and checks the vertex, normal and index arrays against the curve
 * itself. Vertices are stored ring after ring, and n segments need n + 1 rings, so with 8 sides
 * the index ring * 8 + k picks vertex k of a ring. The vertex test measures distances by searching
 * the curve, independently of how the mesh was built.
 */
#include "platform/spline/TubeMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/spline/SplinePresets.h"

namespace ty {
namespace {

// Distance from p to the curve, by a fine search refined around the best sample.
double DistanceToCurve(const SplineCurve& c, Vec3 p) {
    // The first pass samples in steps of 1/400. The second covers 200/80000 = 1/400 on both sides
    // of the best sample, so it reaches the neighbouring samples.
    double best = 1e9, bestP = 0;
    for (int i = 0; i <= 400; ++i) {
        double t = i / 400.0, d = Distance(c.Evaluate(t).position, p);
        if (d < best) best = d, bestP = t;
    }
    for (int i = -200; i <= 200; ++i) {
        // The clamp keeps the search on the curve when the best sample is at an end.
        double t = std::clamp(bestP + i / 80000.0, 0.0, 1.0);
        best = std::min(best, static_cast<double>(Distance(c.Evaluate(t).position, p)));
    }
    return best;
}

TEST(TubeMesh, CountsFollowSidesAndSegments) {
    SplineCurve c = MakeArc(0.3f, 90, true);
    const struct {
        // The last case asks for 1 side and 0 segments and gets the smallest tube instead: 3 sides
        // and 1 segment.
        int sides, segments, ringVerts, quads;
    } cases[] = {{8, 10, 8, 10}, {3, 1, 3, 1}, {1, 0, 3, 1}};
    for (const auto& k : cases) {
        TubeMesh m = BuildTube(c, 0.01f, k.sides, k.segments);
        const std::size_t rings = static_cast<std::size_t>(k.quads) + 1;
        EXPECT_EQ(m.positions.size(), rings * k.ringVerts);
        EXPECT_EQ(m.normals.size(), m.positions.size());
        // Each side of a segment is two triangles of three indices, so 10 segments of 8 sides give
        // 480.
        EXPECT_EQ(m.indices.size(), static_cast<std::size_t>(k.quads * k.ringVerts * 6));
        for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    }
}

TEST(TubeMesh, VerticesLieAtTheRadiusAndFaceOutward) {
    const float radius = 0.01f;
    SplineCurve c = MakeEditableCurve({0.1f, 0.05f, 0.3f}, {0.4f, 0, 0.2f});
    TubeMesh m = BuildTube(c, radius, 6, 24);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_NEAR(DistanceToCurve(c, m.positions[i]), radius, 2e-4) << i;
        EXPECT_NEAR(Length(m.normals[i]), 1.0f, 1e-4f);
    }
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             d = m.positions[m.indices[t + 2]];
        // The winding must agree with the outward normal. A triangle without area gives a zero
        // cross product and fails the strict comparison too.
        Vec3 faceNormal = Cross(b - a, d - a);
        EXPECT_GT(Dot(faceNormal, m.normals[m.indices[t]]), 0) << t;
    }
}

TEST(TubeMesh, PlanarCurveRingsDoNotTwist) {
    // The first vertex of every ring starts on the curve's right; along a flat
    // S-bend it must stay in the curve's plane (y = 0) instead of rolling.
    SplineCurve c({{{0, 0, 0}, Vec3::Up(), Vec3::Forward()},
                   {{0.3f, 0, 0.4f}},
                   {{-0.2f, 0, 0.8f}},
                   {{0.1f, 0, 1.2f}}});
    TubeMesh m = BuildTube(c, 0.02f, 8, 60);
    for (std::size_t ring = 0; ring <= 60; ++ring) {
        EXPECT_NEAR(m.normals[ring * 8].y, 0.0f, 1e-3f) << ring;
        // Vertex 2 of 8 is a quarter turn on from the first, so it must point straight up.
        EXPECT_NEAR(m.normals[ring * 8 + 2].y, 1.0f, 1e-3f) << ring;
    }
}

TEST(TubeMesh, NothingToDrawGivesAnEmptyMesh) {
    EXPECT_TRUE(BuildTube(MakeStraight(0), 0.01f, 8, 8).positions.empty());
    EXPECT_TRUE(BuildTube(MakeStraight(1), 0, 8, 8).indices.empty());
    EXPECT_TRUE(BuildTube(MakeStraight(1), std::nanf(""), 8, 8).indices.empty());
}

TEST(TubeMesh, SegmentsPerMetreScaleWithLength) {
    EXPECT_EQ(TubeSegmentsFor(MakeStraight(2), 20), 40);
    // Without length, or with a density that is not a number, the last argument is the result: the
    // smallest segment count allowed.
    EXPECT_EQ(TubeSegmentsFor(MakeStraight(0), 20, 4), 4);
    EXPECT_EQ(TubeSegmentsFor(MakeStraight(1), std::nanf(""), 2), 2);
}

}  // namespace
}  // namespace ty
