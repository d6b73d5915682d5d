#pragma once
// The standing dominoes' topple watch. Each standing domino is looked at once
// per real second from the frame its watch (re)started, whatever the time
// scale; the dominoes whose watch started in the same frame share that pace,
// so they share one timer here (a "cohort"), not one sequence each. A look
// only reads the dominoes whose body turned since they were last looked at
// (the world's move channel tells which): a domino that did not turn still
// stands, so a board of standing or frozen dominoes costs nothing per frame. A look
// takes the domino's own word for its topple (DominoBehavior::LiesToppled: in play,
// the fall's), so the count is of the dominoes the fall toppled. While
// the scene is paused (time scale 0) nothing moves and no look is made, so the count
// stands still with the dominoes.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Sequence.h"

namespace Orvane::Toppleyard {

class DominoBehavior;

class ToppleWatch : public ty::Component {
public:
    // Pace of the looks, in real seconds; set before the first watch starts.
    ty::WaitRealSeconds delay{1.0};

    // Starts the watch of an active domino as it stands now (a running one
    // starts over); its first look comes `delay` real seconds from now.
    void Watch(DominoBehavior& domino);
    // Ends the domino's watch, if it has one.
    void Forget(DominoBehavior& domino);
    static bool Watching(const DominoBehavior& domino);
    // The dominoes being watched.
    std::size_t WatchedCount() const { return watched_; }

    void Awake() override;
    void OnDestroy() override;

private:
    struct Due {
        DominoBehavior* domino;
        ty::ObjectHandle object;  // resolves to null once the domino is gone
        std::uint64_t membership;
    };
    struct Cohort {
        std::size_t members = 0;
        double startedAt = 0;  // real time of the frame the watches started in
        bool looked = false;   // has had its first look
        std::vector<Due> due;  // members that turned since they were looked at
    };

    ty::Sequence Pace(std::uint32_t cohort);
    // Lists every watched domino whose body moved in its cohort's due list.
    void CollectMoved();
    void MarkDue(DominoBehavior& domino);
    // Looks at the due members of a cohort; false once the cohort is empty.
    bool Look(std::uint32_t cohort);

    std::vector<Cohort> cohorts_;
    std::vector<std::uint32_t> freeCohorts_;
    std::uint32_t fresh_ = UINT32_MAX;  // the cohort of the watches started this frame
    std::uint64_t lastMembership_ = 0;
    std::size_t watched_ = 0;
    int movedChannel_ = -1;
    std::vector<ty::Object*> moved_;
    std::vector<Due> looking_;
};

}  // namespace Orvane::Toppleyard
