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

// A serpentine field of n records `spacing` metres apart along its path: rows `rowLength`
// metres long, the first heading +z from the start, each next row beside the last (+x) and
// running the other way, joined by half turns of radius `turnRadius` (rows 2 * turnRadius
// apart). Records follow the path's heading. None for n <= 0 or a size that is not positive.
std::vector<Domino> SerpentineRecords(int n, float spacing, float rowLength, float turnRadius,
                                      const Domino& record);

// Records spaced evenly along the curve as it reports its samples, at about
// `spacing` metres; the start (distance 0) gets none, the last lies at the
// curve's end. None for an empty curve or a spacing that is not positive.
std::vector<Domino> CurveRecords(const ty::SplineCurve& curve, float spacing, const Domino& record);

}  // namespace Orvane::Toppleyard
