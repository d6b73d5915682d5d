#include "tools/Eraser.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "platform/World.h"
#include "stage/SceneController.h"
#include "tools/DominoPicking.h"

namespace Orvane::Toppleyard {

void Eraser::Start() {
    if (screenTap) screenTap->Subscribe(this, &Eraser::HandleScreenTap);
    // A finger already down when the tool opened belongs to the press that opened it.
    wasDown_ = world().pointer().down;
}

void Eraser::OnDestroy() {
    if (screenTap) screenTap->UnsubscribeOwner(this);
}

void Eraser::Update() {
    if (object().destroyed()) return;
    const ty::Pointer& pointer = world().pointer();
    if (pointer.down) {
        if (!wasDown_) last_.reset();
        Follow(pointer.position);
    } else if (wasDown_) {
        Commit();
    }
    wasDown_ = pointer.down;
}

void Eraser::Follow(Vec3 pixel) {
    DominoPlacer* board = hub().placer;
    const std::optional<Vec3> at = PointOnBoard(hub(), pixel);
    if (!board || !at) return;
    const Vec3 from = last_.value_or(*at);
    last_ = at;
    for (std::size_t i : RecordsAlong(board->currentLayout, from, *at, kStrokeReach)) {
        auto spot = std::lower_bound(stroke_.begin(), stroke_.end(), i);
        if (spot == stroke_.end() || *spot != i) stroke_.insert(spot, i);
    }
}

void Eraser::HandleScreenTap() {
    if (object().destroyed()) return;
    DominoPlacer* board = hub().placer;
    const std::optional<Vec3> at = PointOnBoard(hub(), world().pointer().position);
    if (board && at) {
        if (auto hit = NearestRecord(board->currentLayout, *at, kTapReach)) {
            auto spot = std::lower_bound(stroke_.begin(), stroke_.end(), *hit);
            if (spot == stroke_.end() || *spot != *hit) stroke_.insert(spot, *hit);
        }
    }
    // A tap ends whatever the finger did before it lifted: one edit in all.
    Commit();
}

void Eraser::Commit() {
    last_.reset();
    if (stroke_.empty()) return;
    std::vector<std::size_t> gone;
    gone.swap(stroke_);
    if (DominoPlacer* board = hub().placer) board->RemoveDominoes(std::move(gone));
}

}  // namespace Orvane::Toppleyard
