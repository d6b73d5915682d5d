#include "playback/FallRecording.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvane::Toppleyard {

namespace {

bool SameBits(const ty::Pose& a, const ty::Pose& b) {
    static_assert(sizeof(ty::Pose) == 7 * sizeof(float), "a pose is seven floats, no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Moved too little since `kept` to be kept.
bool Unmoved(const ty::Pose& kept, const ty::Pose& now) {
    if (SameBits(kept, now)) return true;
    return ty::Distance(kept.position, now.position) <= FallRecording::kKeepMetres &&
           ty::AngleBetween(kept.rotation, now.rotation) <= FallRecording::kKeepDegrees;
}

}  // namespace

void FallRecording::Start(std::span<const ty::Pose> start, std::span<const std::uint8_t> hasBody,
                          float stepSeconds) {
    Clear();
    startPoses_.assign(start.begin(), start.end());
    lastKept_ = startPoses_;
    readPoses_ = startPoses_;
    hasBody_.assign(start.size(), 0);
    std::copy_n(hasBody.begin(), std::min(hasBody.size(), start.size()), hasBody_.begin());
    changedFlag_.assign(start.size(), 0);
    stepSeconds_ = stepSeconds;
}

void FallRecording::Clear() {
    startPoses_.clear();
    lastKept_.clear();
    readPoses_.clear();
    hasBody_.clear();
    changedFlag_.clear();
    steps_.clear();
    moves_.clear();
    full_ = false;
    readSteps_ = 0;
}

bool FallRecording::AtStart(std::size_t i) const {
    return i < readPoses_.size() && SameBits(readPoses_[i], startPoses_[i]);
}

std::size_t FallRecording::bytes() const {
    return startPoses_.size() * kBytesPerDomino + steps_.size() * kBytesPerMovingStep +
           moves_.size() * kBytesPerMove;
}

std::size_t FallRecording::allocatedBytes() const {
    return (startPoses_.capacity() + lastKept_.capacity() + readPoses_.capacity()) *
               sizeof(ty::Pose) +
           hasBody_.capacity() + changedFlag_.capacity() + steps_.capacity() * sizeof(MovingStep) +
           moves_.capacity() * sizeof(Move);
}

void FallRecording::Record(std::uint64_t step, std::span<const Move> moved) {
    if (full_ || !started() || step == 0 || step <= lastStep() ||
        step > std::numeric_limits<std::uint32_t>::max())
        return;
    const std::size_t before = moves_.size();
    // Whole steps only: one that would not fit ends the recording before it.
    std::size_t changed = 0;
    for (const Move& m : moved) {
        if (m.domino < dominoes() && hasBody_[m.domino] && !Unmoved(lastKept_[m.domino], m.pose))
            ++changed;
    }
    if (changed == 0) return;
    if (bytes() + kBytesPerMovingStep + changed * kBytesPerMove > maxBytes_) {
        full_ = true;
        return;
    }
    // Grow by half rather than double near the bound, so what is allocated stays
    // near what is kept.
    if (moves_.capacity() < before + changed) {
        const std::size_t cap = std::max(before + changed, before + before / 2 + 256);
        moves_.reserve(std::min(cap, maxBytes_ / kBytesPerMove + 1));
    }
    for (const Move& m : moved) {
        if (m.domino >= dominoes() || !hasBody_[m.domino] || Unmoved(lastKept_[m.domino], m.pose))
            continue;
        lastKept_[m.domino] = m.pose;
        moves_.push_back(m);
    }
    if (steps_.capacity() == steps_.size()) steps_.reserve(steps_.size() + steps_.size() / 2 + 64);
    steps_.push_back({static_cast<std::uint32_t>(step), static_cast<std::uint32_t>(before)});
}

void FallRecording::SeekTo(std::uint64_t step, std::vector<std::size_t>& changed) {
    changed.clear();
    if (!started()) return;
    auto mark = [&](std::size_t i) {
        if (!changedFlag_[i]) {
            changedFlag_[i] = 1;
            changed.push_back(i);
        }
    };
    // Back before what was read: from the start again, with only the poses that differ
    // from the start marked as changed.
    if (readSteps_ > 0 && steps_[readSteps_ - 1].step > step) {
        for (std::size_t s = 0; s < readSteps_; ++s) {
            const std::size_t end = s + 1 < steps_.size() ? steps_[s + 1].firstMove : moves_.size();
            for (std::size_t k = steps_[s].firstMove; k < end; ++k) mark(moves_[k].domino);
        }
        for (std::size_t i : changed) readPoses_[i] = startPoses_[i];
        readSteps_ = 0;
    }
    while (readSteps_ < steps_.size() && steps_[readSteps_].step <= step) {
        const std::size_t end =
            readSteps_ + 1 < steps_.size() ? steps_[readSteps_ + 1].firstMove : moves_.size();
        for (std::size_t k = steps_[readSteps_].firstMove; k < end; ++k) {
            readPoses_[moves_[k].domino] = moves_[k].pose;
            mark(moves_[k].domino);
        }
        ++readSteps_;
    }
    for (std::size_t i : changed) changedFlag_[i] = 0;
}

}  // namespace Orvane::Toppleyard
