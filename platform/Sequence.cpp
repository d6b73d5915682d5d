#include "platform/Sequence.h"

#include <algorithm>

namespace ty {

namespace {
// Timed waits end when their clock has reached the wake time; the margin keeps
// sixty frames of 1/60 s equal to one second despite rounding.
constexpr double kClockEpsilon = 1e-7;
}  // namespace

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& [id, e] : entries) {
        if (e.handle) e.handle.destroy();
    }
    byOwner_.clear();
    nextFrame_.clear();
    nextPhysics_.clear();
    gameTimed_ = {};
    realTimed_ = {};
    graveyard_.clear();
}

SequenceId Scheduler::Start(Sequence seq, const void* owner) {
    Sequence::Handle h = seq.Release();
    if (!h) return 0;
    SequenceId id = ++lastId_;
    entries_[id] = Entry{h, owner};
    if (owner) byOwner_[owner].push_back(id);
    Run(id);
    return IsRunning(id) ? id : 0;
}

void Scheduler::Run(SequenceId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    if (e.cancelled || e.running) return;
    e.running = true;
    e.kind = WaitKind::None;
    ++depth_;
    e.handle.promise().wait = {};
    e.handle.resume();
    --depth_;
    // The map may have rehashed while the sequence ran.
    Entry& after = entries_.at(id);
    after.running = false;
    if (after.cancelled || after.handle.done()) {
        Finish(id);
    } else {
        Park(id, after);
    }
    if (depth_ == 0 && !graveyard_.empty()) {
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        for (SequenceId d : dead) Finish(d);
    }
}

void Scheduler::Park(SequenceId id, Entry& e) {
    const WaitRequest w = e.handle.promise().wait;
    e.kind = w.kind;
    switch (w.kind) {
        case WaitKind::GameSeconds:
            e.wakeAt = (gameTime_ ? *gameTime_ : 0.0) + w.seconds;
            gameTimed_.push({e.wakeAt, ++order_, id});
            break;
        case WaitKind::RealSeconds:
            e.wakeAt = (realTime_ ? *realTime_ : 0.0) + w.seconds;
            realTimed_.push({e.wakeAt, ++order_, id});
            break;
        case WaitKind::NextPhysicsStep:
            nextPhysics_.push_back(id);
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:
            // An await of something that is not one of our waits counts as
            // a frame wait.
            e.kind = WaitKind::NextFrame;
            e.parkedFrame = frame_ ? *frame_ : 0;
            nextFrame_.push_back(id);
            break;
    }
}

void Scheduler::Finish(SequenceId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (it->second.running) {
        // Still on the stack: destroy it once it has suspended.
        it->second.cancelled = true;
        return;
    }
    const void* owner = it->second.owner;
    if (it->second.handle) it->second.handle.destroy();
    entries_.erase(it);
    if (owner) {
        auto o = byOwner_.find(owner);
        if (o != byOwner_.end()) {
            std::erase(o->second, id);
            if (o->second.empty()) byOwner_.erase(o);
        }
    }
}

void Scheduler::Stop(SequenceId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.cancelled = true;
    if (it->second.running || depth_ > 0) {
        // Destroying a frame while any sequence runs could pull locals out
        // from under it; wait until the stack is clear.
        graveyard_.push_back(id);
    } else {
        Finish(id);
    }
}

void Scheduler::StopOwner(const void* owner) {
    auto o = byOwner_.find(owner);
    if (o == byOwner_.end()) return;
    std::vector<SequenceId> ids = o->second;
    for (SequenceId id : ids) Stop(id);
}

bool Scheduler::IsRunning(SequenceId id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && !it->second.cancelled;
}

std::size_t Scheduler::RunningCount() const {
    std::size_t n = 0;
    for (const auto& [id, e] : entries_) n += e.cancelled ? 0 : 1;
    return n;
}

void Scheduler::ResumeList(std::vector<SequenceId>& list) {
    std::vector<SequenceId> due;
    due.swap(list);
    for (SequenceId id : due) {
        auto it = entries_.find(id);
        if (it == entries_.end() || it->second.cancelled) continue;
        Run(id);
    }
}

void Scheduler::ResumeDue(TimedQueue& queue, double now) {
    // Collect first: a sequence that waits again during this pass is parked
    // for a later frame even if its new wake time has already come.
    std::vector<SequenceId> due;
    while (!queue.empty() && queue.top().wakeAt <= now + kClockEpsilon) {
        due.push_back(queue.top().id);
        queue.pop();
    }
    for (SequenceId id : due) {
        auto it = entries_.find(id);
        if (it == entries_.end() || it->second.cancelled) continue;
        Run(id);
    }
}

void Scheduler::ResumePhysicsStep() {
    ResumeList(nextPhysics_);
}

void Scheduler::ResumeFrame() {
    // Frame waits begun in this frame (in an update, say) stay for the next.
    std::vector<SequenceId> due;
    std::vector<SequenceId> later;
    for (SequenceId id : nextFrame_) {
        auto it = entries_.find(id);
        if (it == entries_.end() || it->second.cancelled) continue;
        (frame_ && it->second.parkedFrame >= *frame_ ? later : due).push_back(id);
    }
    nextFrame_ = std::move(later);
    ResumeList(due);
    ResumeDue(gameTimed_, gameTime_ ? *gameTime_ : 0.0);
    ResumeDue(realTimed_, realTime_ ? *realTime_ : 0.0);
}

}  // namespace ty
