#pragma once
// The pattern generator of the building tools: runs of domino records relative
// to the start of the run (model/Patterns.h) at the spacing the scene's
// settings hold, each record taking the palette's colour mode and selection.
// Without a hub it uses the default spacing and a record's default colour,
// and says so in the log when it wakes.

#include <vector>

#include "model/Domino.h"
#include "platform/Component.h"

namespace ty {
class SplineCurve;
class SplineComputer;
class SplineUser;
}  // namespace ty

namespace Orvane::Toppleyard {

class DominoSettings;
class SceneController;

class DominoPatterns : public ty::Component {
public:
    // n records ahead of the start at domDistance steps; none for n <= 0.
    std::vector<Domino> GetLine(int n) const;
    // A diamond of rows + 1 rows ahead of the start, outline only or filled.
    std::vector<Domino> GetDiamond(int rows, bool fill) const;
    // Records spaced evenly along the curve as it reports its samples; the
    // start (distance 0) gets none, the last lies at the curve's end.
    std::vector<Domino> GetSpline(const ty::SplineComputer& spline) const;
    std::vector<Domino> GetSpline(const ty::SplineUser& user) const;
    std::vector<Domino> GetSpline(const ty::SplineCurve& curve) const;

    void Awake() override;

private:
    const DominoSettings& Settings() const;
    Domino NewRecord() const;
    SceneController* controller = nullptr;
};

}  // namespace Orvane::Toppleyard
