/*
 * Sweeps a ring of vertices along a curve and stitches neighbouring rings into triangles.
 * BuildTube carries one "right" vector from ring to ring, so each ring's frame depends on the one
 * before it and the rings must be made in order. TubeSegmentsFor turns a curve's length into a
 * segment count for it.
 */
#include "platform/spline/TubeMesh.h"

#include <algorithm>
#include <cmath>

namespace ty {

TubeMesh BuildTube(const SplineCurve& curve, float radius, int sides, int segments) {
    TubeMesh mesh;
    const double length = curve.Length();
    // The negated comparisons also turn away NaN, which would pass a plain "radius <= 0" test.
    if (!(radius > 0) || !std::isfinite(radius) || !(length > 0)) return mesh;
    sides = std::max(sides, 3);
    segments = std::max(segments, 1);
    const auto ringCount = static_cast<std::size_t>(segments) + 1;
    const auto side = static_cast<std::size_t>(sides);
    // Indices are 32-bit: a mesh too large to index is refused.
    if (static_cast<double>(ringCount) * static_cast<double>(side) > 4.0e9) return mesh;
    mesh.positions.reserve(ringCount * side);
    mesh.normals.reserve(ringCount * side);
    mesh.indices.reserve(static_cast<std::size_t>(segments) * side * 6);

    // Ring directions, computed once.
    std::vector<float> cosines(side), sines(side);
    // No vertex is repeated at the seam; the index loop wraps round instead.
    for (std::size_t j = 0; j < side; ++j) {
        double a = 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(sides);
        cosines[j] = static_cast<float>(std::cos(a));
        sines[j] = static_cast<float>(std::sin(a));
    }

    SplineSample prev = curve.Evaluate(0.0);
    Vec3 right = Rotate(prev.rotation, Vec3::Right());
    for (std::size_t i = 0; i < ringCount; ++i) {
        // Equal steps of arc length are turned into curve percents: with length 10 and 4 segments,
        // ring 1 is evaluated at distance 2.5.
        SplineSample s = i == 0 ? prev
                                : curve.Evaluate(curve.PercentAtDistance(
                                      length * static_cast<double>(i) / segments));
        if (i > 0) {
            // Double reflection (Wang et al. 2008): reflect the frame across the
            // plane between the ring centres, then across the plane that brings
            // the reflected tangent onto the new one.
            Vec3 v1 = s.position - prev.position;
            float c1 = Dot(v1, v1);
            Vec3 r = right, t = prev.forward;
            // Coincident centres give no mirror plane, and dividing by c1 would blow up.
            if (c1 > 1e-20f) {
                r = r - v1 * (2.0f / c1 * Dot(v1, r));
                t = t - v1 * (2.0f / c1 * Dot(v1, t));
            }
            Vec3 v2 = s.forward - t;
            float c2 = Dot(v2, v2);
            if (c2 > 1e-20f) r = r - v2 * (2.0f / c2 * Dot(v2, r));
            // Keep the frame orthonormal against drift.
            r = Normalize(r - s.forward * Dot(r, s.forward));
            // A unit vector passes this test; a vanished one is replaced by the curve's own right.
            if (Dot(r, r) < 0.5f) r = Rotate(s.rotation, Vec3::Right());
            right = r;
        }
        Vec3 up = Cross(s.forward, right);
        for (std::size_t j = 0; j < side; ++j) {
            Vec3 n = right * cosines[j] + up * sines[j];
            mesh.normals.push_back(n);
            mesh.positions.push_back(s.position + n * radius);
        }
        prev = s;
    }

    for (std::size_t i = 0; i + 1 < ringCount; ++i) {
        for (std::size_t j = 0; j < side; ++j) {
            // With 3 sides, i = 0 and j = 2 give a = 2, b = 0, c = 5, d = 3: the last quad closes
            // onto the first column.
            auto a = static_cast<uint32_t>(i * side + j);
            auto b = static_cast<uint32_t>(i * side + (j + 1) % side);
            auto c = static_cast<uint32_t>((i + 1) * side + j);
            auto d = static_cast<uint32_t>((i + 1) * side + (j + 1) % side);
            mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
        }
    }
    return mesh;
}

// A length of 2.6 at 4 per metre gives ceil(10.4) = 11. The clamp to a million keeps the int
// conversion in range; minSegments is applied last and wins over it.
int TubeSegmentsFor(const SplineCurve& curve, float segmentsPerMetre, int minSegments) {
    double wanted = std::ceil(curve.Length() * static_cast<double>(segmentsPerMetre));
    if (!std::isfinite(wanted)) wanted = 0;
    wanted = std::clamp(wanted, 0.0, 1e6);
    return std::max(minSegments, static_cast<int>(wanted));
}

}  // namespace ty
