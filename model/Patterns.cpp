#include "model/Patterns.h"

#include <cmath>
#include <numbers>

#include "platform/PortableMath.h"
#include "platform/spline/SplineCurve.h"

namespace Orvane::Toppleyard {

std::vector<Domino> LineRecords(int n, float spacing, const Domino& record) {
    std::vector<Domino> out;
    for (int i = 1; i <= n; ++i) {
        Domino d = record;
        d.p = {0, 0, spacing * static_cast<float>(i)};
        out.push_back(d);
    }
    return out;
}

std::vector<Domino> SerpentineRecords(int n, float spacing, float rowLength, float turnRadius,
                                      const Domino& record) {
    std::vector<Domino> out;
    if (n <= 0 || !(spacing > 0) || !(rowLength > 0) || !(turnRadius > 0)) return out;
    out.reserve(static_cast<std::size_t>(n));
    // In double: a million records run some 19 km, where a float distance is off by
    // millimetres.
    const double row = rowLength, radius = turnRadius;
    const double period = row + std::numbers::pi * radius;  // a row and the turn after it
    for (int i = 1; i <= n; ++i) {
        const double s = spacing * static_cast<double>(i);
        const double k = std::floor(s / period);
        const double u = s - k * period;
        const bool ahead = static_cast<long long>(k) % 2 == 0;  // this row heads +z
        double x = 2 * radius * k, z, heading;                  // heading: radians about +y
        if (u < row) {
            z = ahead ? u : row - u;
            heading = ahead ? 0 : std::numbers::pi;
        } else {
            // Around the centre beside the row's end, from this row to the next.
            const double a = (u - row) / radius;
            x += radius * (1 - ty::portable::Cos(a));
            z = ahead ? row + radius * ty::portable::Sin(a) : -radius * ty::portable::Sin(a);
            heading = ahead ? a : std::numbers::pi - a;
        }
        Domino d = record;
        d.p = {static_cast<float>(x), 0, static_cast<float>(z)};
        d.r = ty::AngleAxis(static_cast<float>(heading) / ty::kDegToRad, Vec3::Up());
        out.push_back(d);
    }
    return out;
}

std::vector<Domino> DiamondRecords(int rows, bool fill, float spacing, float rowStep,
                                   const Domino& record) {
    std::vector<Domino> out;
    if (rows + 1 <= 0) return out;
    // The first h rows widen, row h + 1 repeats width h and the rest narrow: rows = 3 gives widths
    // 1, 2, 2, 1. With rows = 0 the single row has width 0 and is skipped.
    const int h = static_cast<int>(std::ceil(static_cast<float>(rows) * 0.5f));
    for (int i = 1; i <= rows + 1; ++i) {
        int k;
        if (i == h + 1) {
            k = i - 1;
        } else if (i > h) {
            k = rows + 2 - i;
        } else {
            k = i;
        }
        if (k <= 0) continue;
        float x = -0.5f * rowStep * static_cast<float>(k - 1);
        for (int j = 1; j <= k; ++j) {
            if (fill || j == 1 || j == k) {
                Domino rec = record;
                rec.p = {x, 0, spacing * static_cast<float>(i)};
                out.push_back(rec);
            }
            x += rowStep;
        }
    }
    return out;
}

std::vector<Domino> CurveRecords(const ty::SplineCurve& curve, float spacing,
                                 const Domino& record) {
    std::vector<Domino> out;
    const float L = static_cast<float>(curve.Length());
    if (!(L > 0) || !(spacing > 0)) return out;
    // Placing n - 1 records makes the real gap L / (n - 1), wider than `spacing`: length 10 at
    // spacing 3 gives n = 4 and records at about 3.33, 6.67 and 10.
    const int n = static_cast<int>(std::ceil(L / spacing));
    if (n < 2) return out;
    out.reserve(static_cast<std::size_t>(n - 1));
    for (int b = 1; b <= n - 1; ++b) {
        const float fraction = static_cast<float>(b) / static_cast<float>(n - 1);
        const float t = L * fraction;
        const double percent = curve.Travel(0.0, t);
        const ty::SplineSample s = curve.Evaluate(percent);
        Domino rec = record;
        rec.p = s.position;
        rec.r = s.rotation;
        out.push_back(rec);
    }
    return out;
}

}  // namespace Orvane::Toppleyard
