#pragma once
// The layout document: the ordered records of one track.

#include <cstddef>
#include <vector>

#include "model/Domino.h"

namespace Orvane::Toppleyard {

class DominoLayout {
public:
    // The track in board space, first domino first. The document owns its records.
    std::vector<Domino> layout;

    // Appends the run-relative records of `run` to the end of the track, each moved and
    // turned by the pose of the last record as it was before the call: every record is
    // placed relative to that same record, not to the one appended before it. Colour and
    // placed flags are kept as they came. The records are taken over; `run` is left
    // empty. An empty run changes nothing.
    // On a layout without records the missing last record is taken as the origin with the
    // identity rotation, so the run's records are appended exactly as they are.
    void Add(std::vector<Domino>&& run);
    // As Add, but placed by the pose of the record at `from` (a branch off the track);
    // the records are still appended at the end. An index past the last record is the
    // last record.
    void AddFrom(std::size_t from, std::vector<Domino>&& run);
    // Removes the records at `indices` (any order, repeats allowed, indices past the end
    // ignored); the others keep their order. Returns how many were removed.
    std::size_t Remove(std::vector<std::size_t> indices);

    bool operator==(const DominoLayout&) const = default;
};

}  // namespace Orvane::Toppleyard
