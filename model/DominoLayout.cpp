/*
 * Joins a run onto the end of a track by composing each run pose with the track's last pose.
 */
#include "model/DominoLayout.h"

#include <iterator>

namespace Orvane::Toppleyard {

void DominoLayout::Add(std::vector<Domino>&& run) {
    if (run.empty()) return;
    layout.reserve(layout.size() + run.size());
    if (layout.empty()) {
        layout.insert(layout.end(), std::make_move_iterator(run.begin()),
                      std::make_move_iterator(run.end()));
        run.clear();
        return;
    }
    // Copied, not referenced: appending may move the records.
    const Vec3 lastPosition = layout.back().p;
    const Quat lastRotation = layout.back().r;
    for (Domino& d : run) {
        // With the last record unturned at z = 0.5, run records at 0.019 and 0.038 land at 0.519
        // and 0.538.
        d.p = lastPosition + ty::Rotate(lastRotation, d.p);
        d.r = lastRotation * d.r;
        layout.push_back(d);
    }
    run.clear();
}

}  // namespace Orvane::Toppleyard
