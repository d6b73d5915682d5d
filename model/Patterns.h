#pragma once
// Shapes as runs of domino records relative to the start of the run (origin at
// the last domino, +z ahead, +y up): a line, a diamond, or records spaced evenly
// along a curve. Every record is a copy of `record` with its place (and, along a
// curve, its rotation) set.

#include <vector>

#include "model/Domino.h"

namespace ty {
class SplineCurve;
}

namespace Orvane::Toppleyard {

// n records ahead of the start, `spacing` metres apart; none for n <= 0.
std::vector<Domino> LineRecords(int n, float spacing, const Domino& record);

// A diamond of rows + 1 rows ahead of the start, `spacing` metres apart, with
// neighbours in a row `rowStep` metres apart; outline only or filled.
std::vector<Domino> DiamondRecords(int rows, bool fill, float spacing, float rowStep,
                                   const Domino& record);

// Records spaced evenly along the curve as it reports its samples, at about
// `spacing` metres; the start (distance 0) gets none, the last lies at the
// curve's end. None for an empty curve or a spacing that is not positive.
std::vector<Domino> CurveRecords(const ty::SplineCurve& curve, float spacing, const Domino& record);

}  // namespace Orvane::Toppleyard
