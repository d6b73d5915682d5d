#include "model/DominoLayout.h"

#include <algorithm>
#include <iterator>

namespace Orvane::Toppleyard {

void DominoLayout::Add(std::vector<Domino>&& run) {
    AddFrom(layout.empty() ? 0 : layout.size() - 1, std::move(run));
}

void DominoLayout::AddFrom(std::size_t from, std::vector<Domino>&& run) {
    if (run.empty()) return;
    layout.reserve(layout.size() + run.size());
    if (layout.empty()) {
        layout.insert(layout.end(), std::make_move_iterator(run.begin()),
                      std::make_move_iterator(run.end()));
        run.clear();
        return;
    }
    // Copied, not referenced: appending may move the records.
    const Domino& origin = layout[std::min(from, layout.size() - 1)];
    const Vec3 lastPosition = origin.p;
    const Quat lastRotation = origin.r;
    for (Domino& d : run) {
        d.p = lastPosition + ty::Rotate(lastRotation, d.p);
        d.r = lastRotation * d.r;
        layout.push_back(d);
    }
    run.clear();
}

std::size_t DominoLayout::Remove(std::vector<std::size_t> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::size_t removed = 0;
    std::size_t next = 0;  // the next index to remove, in `indices`
    std::size_t kept = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (next < indices.size() && indices[next] == i) {
            ++next;
            ++removed;
            continue;
        }
        if (kept != i) layout[kept] = layout[i];
        ++kept;
    }
    layout.resize(kept);
    return removed;
}

}  // namespace Orvane::Toppleyard
