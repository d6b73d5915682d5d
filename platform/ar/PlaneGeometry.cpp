#include "platform/ar/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace ty::ar {

float RayToHeight(const Ray& ray, float height) {
    if (std::fabs(ray.direction.y) < 1e-6f) return -1;
    const float t = (height - ray.origin.y) / ray.direction.y;
    return t > 0 ? t : -1;
}

std::vector<Vec3> ConvexHullXZ(std::vector<Vec3> pts) {
    if (pts.size() < 3) return pts;
    std::sort(pts.begin(), pts.end(),
              [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](Vec3 o, Vec3 a, Vec3 b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vec3> h(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

float SignedAreaXZ(const std::vector<Vec3>& poly) {
    float area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec3 a = poly[i];
        const Vec3 b = poly[(i + 1) % poly.size()];
        // Counter-clockwise seen from above (y up, x right, z away) turns from +x to +z.
        area += a.x * b.z - b.x * a.z;
    }
    return area;
}

bool InsidePolygonXZ(const std::vector<Vec3>& poly, float x, float z) {
    if (poly.size() < 3) return false;
    constexpr float kEdge = 1e-5f;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec3 a = poly[i];
        const Vec3 b = poly[j];
        // On the edge a-b (within a hundredth of a millimetre): inside.
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float len2 = ex * ex + ez * ez;
        const float t =
            len2 > 0 ? std::clamp(((x - a.x) * ex + (z - a.z) * ez) / len2, 0.0f, 1.0f) : 0.0f;
        const float dx = a.x + ex * t - x, dz = a.z + ez * t - z;
        if (dx * dx + dz * dz <= kEdge * kEdge) return true;
        // Crossing number: edges that straddle the line z = const to the right of x.
        if ((a.z > z) != (b.z > z) && x < a.x + (z - a.z) * ex / ez) inside = !inside;
    }
    return inside;
}

}  // namespace ty::ar
