#include "platform/spline/SplinePresets.h"

#include <algorithm>
#include <cmath>

#include "platform/PortableMath.h"

namespace ty {
namespace {

constexpr float kMaxArcDegrees = 20 * 360.0f;

// Two coincident points still form one segment, and their explicit tangents make samples face +z
// although the speed is zero.
SplineCurve Collapsed() {
    return SplineCurve(
        {{Vec3::Zero(), Vec3::Up(), Vec3::Forward()}, {Vec3::Zero(), Vec3::Up(), Vec3::Forward()}});
}

}  // namespace

SplineCurve MakeStraight(float length) {
    if (!(length > 0) || !std::isfinite(length)) return Collapsed();
    return SplineCurve({{Vec3::Zero(), Vec3::Up(), Vec3::Forward()},
                        {Vec3{0, 0, length}, Vec3::Up(), Vec3::Forward()}});
}

SplineCurve MakeArc(float radius, float angleDegrees, bool right) {
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(angleDegrees) ||
        angleDegrees == 0.0f) {
        return Collapsed();
    }
    if (angleDegrees < 0) {
        angleDegrees = -angleDegrees;
        right = !right;
    }
    angleDegrees = std::min(angleDegrees, kMaxArcDegrees);
    const double side = right ? 1.0 : -1.0;
    const double total = static_cast<double>(angleDegrees) * std::numbers::pi / 180.0;
    const int segments = std::max(1, static_cast<int>(std::ceil(angleDegrees / 45.0f)));
    std::vector<SplinePoint> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    // Centre at (side * radius, 0, 0); the point at angle a lies at
    // (side * r (1 - cos a), 0, r sin a) and heads (side * sin a, 0, cos a).
    for (int i = 0; i <= segments; ++i) {
        double a = total * i / segments;
        Vec3 p{static_cast<float>(side * radius * (1.0 - portable::Cos(a))), 0,
               static_cast<float>(radius * portable::Sin(a))};
        Vec3 t{static_cast<float>(side * portable::Sin(a)), 0,
               static_cast<float>(portable::Cos(a))};
        points.push_back({p, Vec3::Up(), t});
    }
    return SplineCurve(std::move(points));
}

// The control and end tangents are left for the curve to derive from the three points.
SplineCurve MakeEditableCurve(Vec3 controlPoint, Vec3 endPoint) {
    return SplineCurve({{Vec3::Zero(), Vec3::Up(), Vec3::Forward()},
                        {controlPoint, Vec3::Up(), std::nullopt},
                        {endPoint, Vec3::Up(), std::nullopt}});
}

}  // namespace ty
