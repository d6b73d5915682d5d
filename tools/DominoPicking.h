#pragma once
// Which dominoes of the board a finger on the screen points at: the tools that take the
// finger on the room (the eraser, build from here) pick records with these.
//
// A screen point is the world's pointer position (pixels, origin at the bottom left).
// Its ray from the main camera meets the board's plane at half a domino's height, where
// a finger that aims at a standing domino sees it; records are compared there, in board
// space, by their positions on the board (so the objects' drop-ins and looks do not
// matter).

#include <cstddef>
#include <optional>
#include <vector>

#include "model/Types.h"

namespace Orvane::Toppleyard {

class SceneController;
class DominoLayout;

// How far from a domino's centre a tap still picks it, in metres along the board.
inline constexpr float kTapReach = 0.02f;
// How far from a domino's centre a finger's stroke crosses it, in metres: half a domino's
// width, so a stroke along a line of dominoes takes those under it and not its neighbours.
inline constexpr float kStrokeReach = 0.012f;

// Where the screen point's ray meets the board's plane, in board space; none when the
// ray runs away from the plane or the hub has no camera or board.
std::optional<Vec3> PointOnBoard(const SceneController& hub, Vec3 pixel);

// The record nearest to `onBoard` within `reach` (board space, distances along the
// board), or none.
std::optional<std::size_t> NearestRecord(const DominoLayout& layout, Vec3 onBoard, float reach);

// Every record within `reach` of the segment from `a` to `b` (board space, along the
// board), ascending.
std::vector<std::size_t> RecordsAlong(const DominoLayout& layout, Vec3 a, Vec3 b, float reach);

}  // namespace Orvane::Toppleyard
