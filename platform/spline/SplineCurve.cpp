#include "platform/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/Assert.h"

namespace ty {
namespace {

using D3 = spline_detail::Vec3d;

D3 operator+(D3 a, D3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(D3 a, D3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(D3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Len(D3 a) {
    return std::sqrt(Dot(a, a));
}
D3 Unit(D3 a) {
    double l = Len(a);
    return l > 1e-15 ? a * (1.0 / l) : D3{};
}
bool IsZero(D3 a) {
    return Dot(a, a) < 1e-30;
}
D3 ToD(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 ToF(D3 v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Five-point Gauss-Legendre nodes and weights on [-1, 1]; exact for degree 9,
// so sub-intervals of a cubic's speed are integrated to near machine precision.
constexpr double kGaussX[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                               0.9061798459386640};
constexpr double kGaussW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                               0.2369268850561891, 0.2369268850561891};

D3 MapPoint(const SplineTransform& tr, D3 p) {
    return ToD(tr.position + Rotate(tr.rotation, Scale(tr.scale, ToF(p))));
}
D3 MapDirection(const SplineTransform& tr, D3 d) {
    return Unit(ToD(Rotate(tr.rotation, Scale(tr.scale, ToF(d)))));
}
// Normals map by the inverse transpose: rotation times inverse scale. A zero
// scale axis flattens the curve; the normal is then only rotated.
Vec3 InverseScale(Vec3 s, Vec3 n) {
    auto inv = [](float a) { return std::fabs(a) > 1e-12f ? 1.0f / a : 1.0f; };
    return {n.x * inv(s.x), n.y * inv(s.y), n.z * inv(s.z)};
}
D3 MapNormal(const SplineTransform& tr, D3 n) {
    return Unit(ToD(Rotate(tr.rotation, InverseScale(tr.scale, ToF(n)))));
}

D3 UpOrDefault(Vec3 n) {
    D3 u = Unit(ToD(n));
    return IsZero(u) ? D3{0, 1, 0} : u;
}

// Tangent directions of every point in local space (see the header for the rule).
std::vector<D3> ResolveTangents(const std::vector<SplinePoint>& pts) {
    const std::size_t n = pts.size();
    std::vector<D3> t(n);
    std::vector<bool> known(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (pts[i].tangent) {
            t[i] = Unit(ToD(*pts[i].tangent));
            known[i] = !IsZero(t[i]);
        }
    }
    // Interior points: tangent of the circle through the point and its
    // neighbours, |b| * unit(a) + |a| * unit(b).
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (known[i]) continue;
        D3 a = ToD(pts[i].position) - ToD(pts[i - 1].position);
        D3 b = ToD(pts[i + 1].position) - ToD(pts[i].position);
        double la = Len(a), lb = Len(b);
        D3 dir;
        if (la > 1e-12 && lb > 1e-12) {
            dir = Unit(Unit(a) * lb + Unit(b) * la);
            if (IsZero(dir)) dir = Unit(b);  // the curve doubles back on itself
        } else if (lb > 1e-12) {
            dir = Unit(b);
        } else if (la > 1e-12) {
            dir = Unit(a);
        }
        t[i] = dir;
        known[i] = !IsZero(dir);
    }
    // End points: mirror the neighbour's tangent about the end chord, which is
    // the tangent of the same circle; with two points, the chord itself.
    auto resolveEnd = [&](std::size_t end, std::size_t neighbour) {
        if (known[end]) return;
        D3 chord = Unit(ToD(pts[neighbour].position) - ToD(pts[end].position));
        if (end > neighbour) chord = chord * -1.0;  // chord in the direction of travel
        if (IsZero(chord)) return;
        if (n == 2 || !known[neighbour]) {
            t[end] = chord;
        } else {
            t[end] = Unit(chord * (2.0 * Dot(t[neighbour], chord)) - t[neighbour]);
            if (IsZero(t[end])) t[end] = chord;
        }
        known[end] = true;
    };
    if (n >= 2) {
        resolveEnd(0, 1);
        resolveEnd(n - 1, n - 2);
    }
    // Points still without a direction (coincident runs): borrow the nearest
    // earlier direction, else the nearest later one, else +z.
    D3 carry{0, 0, 1};
    bool haveCarry = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (known[i]) {
            carry = t[i];
            haveCarry = true;
        } else if (haveCarry) {
            t[i] = carry;
            known[i] = true;
        }
    }
    for (std::size_t i = n; i-- > 0;) {
        if (known[i]) {
            carry = t[i];
        } else {
            t[i] = carry;
        }
    }
    return t;
}

// Handle length for one end of a segment with chord length d whose end tangent
// makes cosAngle with the chord: 2d / (3 (1 + cos)), exact for circular arcs
// and d / 3 for a straight segment. Clamped so a reversed tangent stays finite.
double HandleLength(double d, double cosAngle) {
    double c = std::max(cosAngle, -0.5);
    return 2.0 * d / (3.0 * (1.0 + c));
}

}  // namespace

SplineSample TransformSample(const SplineSample& s, const SplineTransform& tr) {
    SplineSample out;
    out.position = tr.position + Rotate(tr.rotation, Scale(tr.scale, s.position));
    Vec3 f = Normalize(Rotate(tr.rotation, Scale(tr.scale, s.forward)));
    Vec3 u = Normalize(Rotate(tr.rotation, InverseScale(tr.scale, s.up)));
    if (Dot(f, f) < 0.5f) f = Rotate(tr.rotation, Vec3::Forward());
    out.rotation = LookRotation(f, u);
    out.forward = Rotate(out.rotation, Vec3::Forward());
    out.up = Rotate(out.rotation, Vec3::Up());
    out.percent = s.percent;
    return out;
}

void SplineCurve::SetPoints(std::vector<SplinePoint> points) {
    points_ = std::move(points);
    MarkDirty();
}

bool SplineCurve::SetPoint(std::size_t i, const SplinePoint& point) {
    if (i >= points_.size()) return false;
    points_[i] = point;
    MarkDirty();
    return true;
}

const SplinePoint& SplineCurve::Point(std::size_t i) const {
    TY_ASSERT(i < points_.size(), "ask for a point below PointCount()");
    static const SplinePoint kNoPoint;
    return i < points_.size() ? points_[i] : kNoPoint;
}

bool SplineCurve::SetPointPosition(std::size_t i, Vec3 position) {
    if (i >= points_.size()) return false;
    points_[i].position = position;
    MarkDirty();
    return true;
}

void SplineCurve::SetTransform(const SplineTransform& transform) {
    if (transform == transform_) return;
    transform_ = transform;
    MarkDirty();
}

std::size_t SplineCurve::SegmentCount() const {
    return points_.size() >= 2 ? points_.size() - 1 : 0;
}

void SplineCurve::Rebuild() const {
    dirty_ = false;
    segments_.clear();
    table_.clear();
    const std::size_t n = points_.size();
    if (n == 0) return;

    std::vector<D3> tangents = ResolveTangents(points_);

    if (n == 1) {
        D3 p = MapPoint(transform_, ToD(points_[0].position));
        D3 t = MapDirection(transform_, tangents[0]);
        if (IsZero(t)) t = ToD(Rotate(transform_.rotation, Vec3::Forward()));
        D3 nn = MapNormal(transform_, UpOrDefault(points_[0].normal));
        singlePosition_ = p;
        singleTangent_ = t;
        singleNormal_ = nn;
        return;
    }

    segments_.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        D3 p0 = ToD(points_[i].position), p1 = ToD(points_[i + 1].position);
        D3 chord = p1 - p0;
        double d = Len(chord);
        D3 c = Unit(chord);
        D3 t0 = tangents[i], t1 = tangents[i + 1];
        double h0 = HandleLength(d, Dot(t0, c));
        double h1 = HandleLength(d, Dot(t1, c));
        // Build in local space, then map the control polygon: an affine map of a
        // Bezier curve is the Bezier curve of the mapped polygon.
        D3 b0 = MapPoint(transform_, p0);
        D3 b1 = MapPoint(transform_, p0 + t0 * h0);
        D3 b2 = MapPoint(transform_, p1 - t1 * h1);
        D3 b3 = MapPoint(transform_, p1);
        D3 mt0 = MapDirection(transform_, t0), mt1 = MapDirection(transform_, t1);
        D3 n0 = MapNormal(transform_, UpOrDefault(points_[i].normal));
        D3 n1 = MapNormal(transform_, UpOrDefault(points_[i + 1].normal));
        segments_.push_back({b0, b1, b2, b3, mt0, mt1, n0, n1});
    }

    const int k = kTableSamplesPerSegment;
    table_.reserve(segments_.size() * k + 1);
    table_.push_back(0.0);
    double total = 0;
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        for (int j = 0; j < k; ++j) {
            double a = static_cast<double>(s) + static_cast<double>(j) / k;
            double b = static_cast<double>(s) + static_cast<double>(j + 1) / k;
            total += LengthBetween(s, a, b);
            table_.push_back(total);
        }
    }
}

double SplineCurve::SegmentSpeed(const Segment& s, double t) const {
    // Derivative of the cubic: 3 [(1-t)^2 (b1-b0) + 2 (1-t) t (b2-b1) + t^2 (b3-b2)].
    double mt = 1.0 - t;
    D3 d = (s.b1 - s.b0) * (3.0 * mt * mt) + (s.b2 - s.b1) * (6.0 * mt * t) +
           (s.b3 - s.b2) * (3.0 * t * t);
    return Len(d);
}

double SplineCurve::LengthBetween(std::size_t segment, double a, double b) const {
    const Segment& s = segments_[segment];
    double base = static_cast<double>(segment);
    double half = 0.5 * (b - a), mid = 0.5 * (a + b) - base;
    double sum = 0;
    for (int i = 0; i < 5; ++i) sum += kGaussW[i] * SegmentSpeed(s, mid + half * kGaussX[i]);
    return sum * half;
}

double SplineCurve::Length() const {
    EnsureBuilt();
    return table_.empty() ? 0.0 : table_.back();
}

double SplineCurve::DistanceAtPercent(double percent) const {
    EnsureBuilt();
    if (segments_.empty() || !(percent > 0)) return 0.0;
    if (percent >= 1) return table_.back();
    const int k = kTableSamplesPerSegment;
    double u = percent * static_cast<double>(segments_.size());
    std::size_t idx = std::min(static_cast<std::size_t>(u * k), table_.size() - 2);
    double u0 = static_cast<double>(idx) / k;
    return table_[idx] + LengthBetween(idx / k, u0, u);
}

double SplineCurve::PercentAtDistance(double distance) const {
    EnsureBuilt();
    if (segments_.empty() || !(distance > 0)) return 0.0;
    const double total = table_.back();
    if (distance >= total) return 1.0;

    // The table entry at or below distance, then Newton steps on the arc length
    // within that interval, kept inside a shrinking bracket.
    const int k = kTableSamplesPerSegment;
    auto it = std::upper_bound(table_.begin(), table_.end(), distance);
    std::size_t idx = static_cast<std::size_t>(it - table_.begin()) - 1;
    idx = std::min(idx, table_.size() - 2);
    const std::size_t seg = idx / k;
    const double sLo = table_[idx], sHi = table_[idx + 1];
    double lo = static_cast<double>(idx) / k, hi = static_cast<double>(idx + 1) / k;
    const double u0 = lo;
    const double span = sHi - sLo;
    double u = span > 0 ? lo + (hi - lo) * (distance - sLo) / span : lo;
    // Newton converges quadratically: once the miss is below a micrometre, the
    // step it takes leaves an error far below float precision, so stop after it.
    const double scale = std::max(1.0, total);
    for (int iter = 0; iter < 8; ++iter) {
        double f = sLo + LengthBetween(seg, u0, u) - distance;
        if (std::fabs(f) <= 1e-13 * scale) break;
        if (f > 0) {
            hi = u;
        } else {
            lo = u;
        }
        double speed = SegmentSpeed(segments_[seg], u - static_cast<double>(seg));
        double next = speed > 1e-15 ? u - f / speed : 0.5 * (lo + hi);
        bool newton = next > lo && next < hi;
        u = newton ? next : 0.5 * (lo + hi);
        if (newton && std::fabs(f) <= 1e-6 * scale) break;
    }
    return std::clamp(u / static_cast<double>(segments_.size()), 0.0, 1.0);
}

double SplineCurve::Travel(double fromPercent, float distance) const {
    double from = std::isfinite(fromPercent) ? std::clamp(fromPercent, 0.0, 1.0) : 0.0;
    if (!std::isfinite(distance) || distance == 0.0f) return from;
    EnsureBuilt();
    if (segments_.empty()) return from;
    double target = DistanceAtPercent(from) + static_cast<double>(distance);
    return PercentAtDistance(std::clamp(target, 0.0, table_.back()));
}

SplineSample SplineCurve::Evaluate(double percent) const {
    EnsureBuilt();
    double p = std::isfinite(percent) ? std::clamp(percent, 0.0, 1.0) : 0.0;
    if (segments_.empty()) {
        SplineSample s;
        if (points_.empty()) {
            s.position = transform_.position;
            s.rotation = transform_.rotation;
        } else {
            s.position = ToF(singlePosition_);
            s.rotation = LookRotation(ToF(singleTangent_), ToF(singleNormal_));
        }
        s.forward = Rotate(s.rotation, Vec3::Forward());
        s.up = Rotate(s.rotation, Vec3::Up());
        s.percent = p;
        return s;
    }
    double u = p * static_cast<double>(segments_.size());
    std::size_t seg = std::min(static_cast<std::size_t>(u), segments_.size() - 1);
    return SampleSegment(seg, u - static_cast<double>(seg), p);
}

SplineSample SplineCurve::EvaluateAtDistance(double distance) const {
    return Evaluate(PercentAtDistance(distance));
}

SplineSample SplineCurve::SampleSegment(std::size_t segment, double t, double percent) const {
    const Segment& s = segments_[segment];
    const D3 b0 = s.b0, b1 = s.b1, b2 = s.b2, b3 = s.b3;
    double mt = 1.0 - t;
    D3 pos =
        b0 * (mt * mt * mt) + b1 * (3.0 * mt * mt * t) + b2 * (3.0 * mt * t * t) + b3 * (t * t * t);
    D3 d = (b1 - b0) * (3.0 * mt * mt) + (b2 - b1) * (6.0 * mt * t) + (b3 - b2) * (3.0 * t * t);
    D3 forward = Unit(d);
    if (IsZero(forward)) {
        // Zero speed (a collapsed segment): blend the end directions instead.
        forward = Unit(s.t0 * mt + s.t1 * t);
        if (IsZero(forward)) forward = s.t0;
    }
    D3 up = Unit(s.n0 * mt + s.n1 * t);
    if (IsZero(up)) up = s.n0;

    SplineSample out;
    out.position = ToF(pos);
    out.rotation = LookRotation(ToF(forward), ToF(up));
    out.forward = Rotate(out.rotation, Vec3::Forward());
    out.up = Rotate(out.rotation, Vec3::Up());
    out.percent = percent;
    return out;
}

}  // namespace ty
