/*
 * Builds lists of domino records for lines, diamonds and curves by passing the scene's spacing and
 * a fresh template record to shared record functions. Settings and colour are read at each call,
 * so a change shows in the next list. The spline overloads all end in the one that takes a curve.
 */
#include "tools/DominoPatterns.h"

#include "colour/ColorPal.h"
#include "model/DominoSettings.h"
#include "model/Patterns.h"
#include "platform/Assert.h"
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
    TY_FAIL_IF(!controller, world().log(),
               "no SceneController in the scene: patterns use the default spacing and colour");
}

const DominoSettings& DominoPatterns::Settings() const {
    // Falls back to the defaults before Awake has run, and when the scene has no controller or
    // settings.
    return controller && controller->dominoSettings ? *controller->dominoSettings : kDefaults;
}

Domino DominoPatterns::NewRecord() const {
    Domino d;
    // Without a palette both fields keep the defaults of Domino.
    if (controller && controller->colorPal) {
        d.cM = controller->colorPal->colorMode;
        d.cI = controller->colorPal->GetSelectedIdx();
    }
    d.isPlaced = false;
    return d;
}

std::vector<Domino> DominoPatterns::GetLine(int n) const {
    return LineRecords(n, Settings().domDistance, NewRecord());
}

std::vector<Domino> DominoPatterns::GetDiamond(int rows, bool fill) const {
    const DominoSettings& s = Settings();
    return DiamondRecords(rows, fill, s.domDistance, s.domWidth + s.domWidthGap, NewRecord());
}

std::vector<Domino> DominoPatterns::GetSpline(const ty::SplineComputer& spline) const {
    return GetSpline(spline.curve());
}

std::vector<Domino> DominoPatterns::GetSpline(const ty::SplineUser& user) const {
    // A user with no spline attached gives an empty list.
    if (!user.spline) return {};
    return GetSpline(user.spline->curve());
}

std::vector<Domino> DominoPatterns::GetSpline(const ty::SplineCurve& curve) const {
    return CurveRecords(curve, Settings().domDistance, NewRecord());
}

}  // namespace Orvane::Toppleyard
