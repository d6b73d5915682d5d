#pragma once
// A smooth curve through control points that can be measured, travelled by arc
// length and evaluated to a point and a rotation.
//
// Shape: a cubic Bezier spline that passes through every control point, one
// segment between each pair of neighbours. At each point the curve leaves along
// the point's tangent direction: the explicit tangent when one is given,
// otherwise the tangent of the circle through the point and its two neighbours
// (at the first and last point, of the circle through the first or last three
// points; with two points, the chord). Handle lengths follow the circular-arc
// rule, so a segment whose end tangents mirror each other about its chord is a
// circular arc (within 4e-6 of the radius for 45 degrees), and a segment whose
// tangents follow its chord is a straight line at constant speed. The tangent
// direction is continuous at every point.
//
// Percent: positions along the curve are given as a percent in 0..1, the curve
// parameter divided evenly among the segments. It is not proportional to arc
// length; use Travel / PercentAtDistance to move by distance.
//
// Sample space: every query reports lengths, points and directions in the
// space set with SetTransform (by default the identity, so the curve's own local
// space). An affine transform maps a Bezier curve exactly, so lengths and travel
// are measured in that space, per-axis scale included.
//
// Caching: edits and transform changes mark the arc-length table dirty; the next
// query rebuilds it (or call Rebuild() at once). Queries are const but may
// rebuild the cache, so a curve must not be queried from two threads while dirty.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace ty {

namespace spline_detail {
// Double-precision point for the cached geometry: arc lengths are summed over
// many samples, so they are kept in double.
struct Vec3d {
    double x = 0, y = 0, z = 0;
};
}  // namespace spline_detail

// One control point of a curve, in the curve's local space.
struct SplinePoint {
    SplinePoint() = default;
    // A point at position (implicit, so {{x, y, z}} lists read as positions).
    SplinePoint(Vec3 position_, Vec3 normal_ = Vec3::Up(), std::optional<Vec3> tangent_ = {})
        : position(position_), normal(normal_), tangent(tangent_) {}

    Vec3 position;
    // Up direction of samples near this point; re-orthogonalised against the
    // curve's direction when sampled.
    Vec3 normal = Vec3::Up();
    // Direction in which the curve passes this point. Absent (or zero): chosen
    // automatically. Only the direction counts; the length is ignored.
    std::optional<Vec3> tangent;
};

// Position, rotation and per-axis scale mapping a curve's local space into the
// space its samples are reported in: p' = position + rotation * (scale * p).
struct SplineTransform {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();

    static SplineTransform FromPose(const Pose& pose, float uniformScale = 1.0f) {
        return {pose.position, pose.rotation, Vec3{uniformScale, uniformScale, uniformScale}};
    }
    bool operator==(const SplineTransform&) const = default;
};

// The curve at one position.
struct SplineSample {
    Vec3 position;
    Vec3 forward = Vec3::Forward();  // unit direction of travel
    Vec3 up = Vec3::Up();            // unit, perpendicular to forward
    Quat rotation;                   // LookRotation(forward, up)
    double percent = 0;              // where the sample was taken, 0..1
};

// A sample taken in a curve's local space, mapped by transform (what the curve
// would report with that transform set).
SplineSample TransformSample(const SplineSample& sample, const SplineTransform& transform);

class SplineCurve {
public:
    SplineCurve() = default;
    explicit SplineCurve(std::vector<SplinePoint> points) : points_(std::move(points)) {}

    // Replaces every control point.
    void SetPoints(std::vector<SplinePoint> points);
    // Replaces point i. False (and no change) when i is out of range.
    bool SetPoint(std::size_t i, const SplinePoint& point);
    // Moves point i, keeping its normal and tangent. False when out of range.
    bool SetPointPosition(std::size_t i, Vec3 position);
    std::size_t PointCount() const { return points_.size(); }
    // Point i in local space; i must be below PointCount() (checked; without
    // checks a point out of range reads as a default point).
    const SplinePoint& Point(std::size_t i) const;
    const std::vector<SplinePoint>& Points() const { return points_; }

    // Sets the space in which samples are reported. Marks the cache dirty only
    // when the transform actually changes.
    void SetTransform(const SplineTransform& transform);
    const SplineTransform& Transform() const { return transform_; }

    // Rebuilds the cached segments and arc-length table now.
    void Rebuild() const;
    bool IsDirty() const { return dirty_; }

    // Number of Bezier segments (PointCount() - 1, or 0).
    std::size_t SegmentCount() const;

    // Arc length of the whole curve, from percent 0 to percent 1. 0 with fewer
    // than two points.
    double Length() const;
    // Arc length from percent 0 to percent (clamped to 0..1).
    double DistanceAtPercent(double percent) const;
    // Percent at arc length distance from the start (clamped to 0..Length()).
    double PercentAtDistance(double distance) const;
    // Percent reached by travelling distance along the curve from fromPercent:
    // forward for a positive distance, backward for a negative one, stopping at
    // either end. A non-finite distance travels nowhere.
    double Travel(double fromPercent, float distance) const;

    // The curve at percent (clamped to 0..1). With no point: the identity sample
    // at the transform's origin; with one point: that point, facing its tangent.
    SplineSample Evaluate(double percent) const;
    // The curve at arc length distance from the start.
    SplineSample EvaluateAtDistance(double distance) const;

    // Samples per segment in the arc-length table.
    static constexpr int kTableSamplesPerSegment = 32;

private:
    using DVec3 = spline_detail::Vec3d;
    // One Bezier segment in sample space.
    struct Segment {
        DVec3 b0, b1, b2, b3;  // control polygon
        DVec3 t0, t1;          // unit tangents at the ends (fallback direction)
        DVec3 n0, n1;          // unit normals at the ends
    };

    void MarkDirty() { dirty_ = true; }
    void EnsureBuilt() const {
        if (dirty_) Rebuild();
    }
    double SegmentSpeed(const Segment& s, double t) const;
    // Arc length over global parameter u in [a, b] within one segment.
    double LengthBetween(std::size_t segment, double a, double b) const;
    SplineSample SampleSegment(std::size_t segment, double t, double percent) const;

    std::vector<SplinePoint> points_;
    SplineTransform transform_;

    mutable bool dirty_ = true;
    mutable std::vector<Segment> segments_;
    // Cumulative arc length at u = k / kTableSamplesPerSegment, u in 0..segments.
    mutable std::vector<double> table_;
    // Sample-space data of a single-point curve.
    mutable DVec3 singlePosition_;
    mutable DVec3 singleTangent_;
    mutable DVec3 singleNormal_;
};

}  // namespace ty
