/*
 * Generates runs of domino records as straight lines, diamonds or rows along a spline. Spacing
 * comes from the scene controller's settings, or from built-in defaults without them, and each
 * record takes its colour from NewRecord. Awake looks up the controller that the generators share.
 */
#include "model/DominoPatterns.h"

#include <cmath>

#include "colour/ColorPal.h"
#include "model/DominoSettings.h"
#include "platform/World.h"
#include "platform/spline/SplineComponents.h"
#include "platform/spline/SplineCurve.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {
const DominoSettings kDefaults{};
}

void DominoPatterns::Awake() {
    controller = world().FindObjectOfType<SceneController>();
}

// Without a controller or palette the record keeps its defaults, SOLID with index 0.
Domino DominoPatterns::NewRecord() const {
    Domino d;
    if (controller && controller->colorPal) {
        d.cM = controller->colorPal->colorMode;
        d.cI = controller->colorPal->GetSelectedIdx();
    }
    d.isPlaced = false;
    return d;
}

std::vector<Domino> DominoPatterns::GetLine(int n) const {
    std::vector<Domino> out;
    // Counting starts at 1 because the origin is the domino already standing: three records lie at
    // 0.019, 0.038 and 0.057 m by default.
    for (int i = 1; i <= n; ++i) {
        const DominoSettings& s =
            controller && controller->dominoSettings ? *controller->dominoSettings : kDefaults;
        Domino d = NewRecord();
        d.p = {0, 0, s.domDistance * static_cast<float>(i)};
        out.push_back(d);
    }
    return out;
}

std::vector<Domino> DominoPatterns::GetDiamond(int rows, bool fill) const {
    std::vector<Domino> out;
    if (rows + 1 <= 0) return out;
    const int h = static_cast<int>(std::ceil(static_cast<float>(rows) * 0.5f));
    for (int i = 1; i <= rows + 1; ++i) {
        const DominoSettings& s =
            controller && controller->dominoSettings ? *controller->dominoSettings : kDefaults;
        const float d = s.domDistance;
        const float step = s.domWidth + s.domWidthGap;
        // Row width k grows to h and shrinks again: rows = 5 gives h = 3 and widths 1, 2, 3, 3, 2,
        // 1. For rows = 0 the only k is 0, so the result is empty.
        int k;
        if (i == h + 1) {
            k = i - 1;
        } else if (i > h) {
            k = rows + 2 - i;
        } else {
            k = i;
        }
        if (k <= 0) continue;
        // Centres the row on x = 0: k = 3 with a step of 0.03 gives -0.03, 0 and 0.03.
        float x = -0.5f * step * static_cast<float>(k - 1);
        for (int j = 1; j <= k; ++j) {
            if (fill || j == 1 || j == k) {
                Domino rec = NewRecord();
                rec.p = {x, 0, d * static_cast<float>(i)};
                out.push_back(rec);
            }
            x += step;
        }
    }
    return out;
}

std::vector<Domino> DominoPatterns::GetSpline(const ty::SplineComputer& spline) const {
    return GetSpline(spline.curve());
}

std::vector<Domino> DominoPatterns::GetSpline(const ty::SplineUser& user) const {
    if (!user.spline) return {};
    return GetSpline(user.spline->curve());
}

std::vector<Domino> DominoPatterns::GetSpline(const ty::SplineCurve& curve) const {
    std::vector<Domino> out;
    const float L = static_cast<float>(curve.Length());
    const float d = controller && controller->dominoSettings
                        ? controller->dominoSettings->domDistance
                        : kDefaults.domDistance;
    // Written as negations so that a NaN length or spacing also returns empty.
    if (!(L > 0) || !(d > 0)) return out;
    // The spacing is stretched so that the last record lands on the curve's end: L = 0.1 and d =
    // 0.019 give n = 6, thus five records 0.02 apart. The curve's start gets none.
    const int n = static_cast<int>(std::ceil(L / d));
    if (n < 2) return out;
    out.reserve(static_cast<std::size_t>(n - 1));
    for (int b = 1; b <= n - 1; ++b) {
        const float fraction = static_cast<float>(b) / static_cast<float>(n - 1);
        const float t = L * fraction;
        const double percent = curve.Travel(0.0, t);
        const ty::SplineSample s = curve.Evaluate(percent);
        Domino rec = NewRecord();
        rec.p = s.position;
        rec.r = s.rotation;
        out.push_back(rec);
    }
    return out;
}

}  // namespace Orvane::Toppleyard
