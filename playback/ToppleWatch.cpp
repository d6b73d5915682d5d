#include "playback/ToppleWatch.h"

#include <algorithm>

#include "platform/World.h"
#include "playback/DominoBehavior.h"

namespace Orvane::Toppleyard {

namespace {
// A pose version no object reaches: the domino is looked at whatever its pose.
constexpr std::uint64_t kNotLookedAt = ~std::uint64_t{0};
}  // namespace

void ToppleWatch::Awake() {
    movedChannel_ = world().OpenMoveChannel();
}

void ToppleWatch::OnDestroy() {
    world().CloseMoveChannel(movedChannel_);
    movedChannel_ = -1;
}

bool ToppleWatch::Watching(const DominoBehavior& domino) {
    return domino.membership_ != 0;
}

void ToppleWatch::Watch(DominoBehavior& domino) {
    Forget(domino);
    const double now = world().time().realTime;
    if (fresh_ == UINT32_MAX || cohorts_[fresh_].startedAt != now || cohorts_[fresh_].looked) {
        std::uint32_t index;
        if (!freeCohorts_.empty()) {
            index = freeCohorts_.back();
            freeCohorts_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(cohorts_.size());
            cohorts_.emplace_back();
        }
        cohorts_[index] = Cohort{0, now, false, {}};
        if (RunSequence(Pace(index)) == 0) {
            freeCohorts_.push_back(index);
            return;  // not running: nothing would ever look
        }
        fresh_ = index;
    }
    domino.cohort_ = fresh_;
    domino.membership_ = ++lastMembership_;
    domino.toppled = false;
    ++cohorts_[fresh_].members;
    ++watched_;
    // Seen now, so that the first look can pass over a domino that has not
    // turned since; one that already lies is looked at then.
    ty::Object& body = domino.object();
    domino.lookedAtVersion_ = body.poseVersion();
    if (domino.LiesToppled()) {
        domino.lookedAtVersion_ = kNotLookedAt;
        MarkDue(domino);
    }
}

void ToppleWatch::Forget(DominoBehavior& domino) {
    if (domino.membership_ == 0) return;
    // Its entry in a due list, if any, no longer matches its membership.
    domino.membership_ = 0;
    domino.due_ = false;
    --cohorts_[domino.cohort_].members;
    --watched_;
}

void ToppleWatch::MarkDue(DominoBehavior& domino) {
    if (domino.due_) return;
    domino.due_ = true;
    cohorts_[domino.cohort_].due.push_back({&domino, domino.object().handle(), domino.membership_});
}

void ToppleWatch::CollectMoved() {
    world().TakeMoved(movedChannel_, moved_);
    for (ty::Object* o : moved_) {
        if (o->destroyed()) continue;
        auto* domino = o->GetComponent<DominoBehavior>();
        if (domino && domino->membership_ != 0 && o->poseVersion() != domino->lookedAtVersion_)
            MarkDue(*domino);
    }
}

ty::Sequence ToppleWatch::Pace(std::uint32_t cohort) {
    for (;;) {
        co_await delay;
        // Nothing moves while the scene is paused, so nothing is seen to fall: the look
        // waits for time to run again.
        if (world().time().timeScale == 0) continue;
        if (!Look(cohort)) break;
    }
}

bool ToppleWatch::Look(std::uint32_t index) {
    if (movedChannel_ >= 0) CollectMoved();
    cohorts_[index].looked = true;
    // In the order the watches started, as one sequence each would look.
    looking_.swap(cohorts_[index].due);
    cohorts_[index].due.clear();
    std::sort(looking_.begin(), looking_.end(),
              [](const Due& a, const Due& b) { return a.membership < b.membership; });
    for (const Due& d : looking_) {
        // A report may start or end other watches (cohorts_ may grow). A domino being
        // destroyed has had its watch ended, as a sequence of its own would have been.
        const ty::Object* o = world().Resolve(d.object);
        if (!o || o->destroyed() || d.domino->membership_ != d.membership) continue;
        DominoBehavior& domino = *d.domino;
        domino.due_ = false;
        ty::Object& body = domino.object();
        if (body.poseVersion() == domino.lookedAtVersion_) continue;
        domino.lookedAtVersion_ = body.poseVersion();
        if (!domino.LiesToppled()) continue;
        Forget(domino);
        domino.Toppled();
    }
    looking_.clear();
    if (cohorts_[index].members > 0) return true;
    if (fresh_ == index) fresh_ = UINT32_MAX;
    cohorts_[index].due.clear();
    freeCohorts_.push_back(index);
    return false;
}

}  // namespace Orvane::Toppleyard
