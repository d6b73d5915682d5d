#pragma once
// What dominoes would do wrong where they would stand: hang over an edge (nothing under
// them to stand on), stand inside furniture or a wall, or overlap another domino. These
// are warnings, never refusals: a player may build so on purpose, and the run can still be
// added. The building tools mark the dominoes of their preview that a warning names, with
// a line that says which, and the "will it fall?" check names the same of the whole track.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Orvane::Toppleyard {

class DominoPlacer;
class SceneController;

struct BuildWarnings {
    // The warnings of one domino, as bits.
    enum Kind : std::uint8_t { kOverhang = 1, kInside = 2, kOverlap = 4 };

    std::vector<std::uint8_t> perDomino;  // in the order the dominoes were given
    std::int32_t overhang = 0;            // dominoes with nothing under them
    std::int32_t inside = 0;              // dominoes inside furniture or a wall
    std::int32_t overlap = 0;             // dominoes reaching into another domino

    bool any() const { return overhang + inside + overlap > 0; }
    // The kinds found, in the order overhang, inside, overlap, as the state dump names
    // them: "overhang", "inside", "overlap".
    std::vector<std::string> Kinds() const;
    // One line for the player, e.g. "3 dominoes would hang over an edge; 1 would stand
    // inside furniture or a wall"; empty without a warning. `would` speaks of a run not
    // yet added; without it, of dominoes that stand ("3 dominoes hang over an edge").
    std::string InWords(bool would = true) const;
};

// A domino whose base lies more than this above what is under it hangs over an edge
// (metres): beyond the board's own unevenness, far less than a domino's height.
inline constexpr float kOverhangDropMetres = 0.01f;

// The warnings for dominoes whose roots would stand at `roots` (world poses: the base of
// the domino, +y up, +z along the track) on the board as it stands: against the room's
// floor and furniture, the room's walls where they are known, the board's own dominoes
// and one another. Empty when the board has no domino to take the body's size from.
BuildWarnings WarnOfRun(const SceneController& hub, const DominoPlacer& board,
                        std::span<const ty::Pose> roots);

// The board's own track as it stands at home: what hangs over an edge and what stands
// inside furniture or a wall (dominoes inside one another are the overlap sort's,
// FindDominoOverlaps, and are not counted here).
BuildWarnings WarnOfTrack(const SceneController& hub, const DominoPlacer& board);

}  // namespace Orvane::Toppleyard
