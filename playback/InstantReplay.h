#pragma once
// The instant replay: once a run has started, the replay button plays the recorded
// fall again from its start (the dominoes standing, the knock) on the board where it
// happened, at the speed slider's pace (its time runs with the game's scaled time, so
// the pause button holds it too). The scrub bar shows and sets where it is (0 the
// knock, 1 the last move); at the end it holds the last pose. The fall itself is held
// meanwhile (BoardPhysics::BeginReplay) and goes on when the replay ends.
//
// Pressing the replay button again starts it over. Stop and Rewind leave it: they
// send the dominoes home, which ends the fall, and the replay with it (so does
// anything else that ends the fall, such as one of its dominoes leaving the board).
// The replay is silent: the hits are not played again.
//
// In the simulated room the replay can follow the wave with the clip's camera (the
// follow toggle): the front end gives the follower; the camera goes back to where it
// was when the follow ends. On a real floor the phone is the camera, and there is no
// follow.

#include <cstdint>
#include <memory>

#include "model/Types.h"
#include "platform/Component.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard {

class DominoPlacer;
class SceneController;

// Moves the camera along a replay; the front end's (the clip's camera).
class ReplayFollower {
public:
    virtual ~ReplayFollower() = default;
    // The replay starts from its first pose: the board's dominoes stand as at the knock.
    virtual void Restart(DominoPlacer& board) = 0;
    // After `seconds` more of the replay (0 when it stood still or jumped): where the
    // camera is and the point it looks at, in the world.
    virtual void Follow(float seconds, Vec3& eye, Vec3& target) = 0;
};

class InstantReplay : public ty::Component {
public:
    SceneController* controller = nullptr;  // found at wake
    // ---- set in the scene ----
    ty::ui::Button* replayButton = nullptr;  // starts the replay (over)
    ty::ui::Panel* replayBar = nullptr;      // shown while it runs
    ty::ui::Slider* scrub = nullptr;         // where it is, 0 to 1 of its length
    ty::ui::Toggle* follow = nullptr;        // the follow camera
    bool followAvailable = false;            // the room is the simulated one
    // ---- set by the front end ----
    std::unique_ptr<ReplayFollower> follower;

    bool running() const { return running_; }
    // Seconds of the fall from its start, and its length (to its last move).
    double time() const { return time_; }
    double length() const { return length_; }

    // Starts the replay from the knock; nothing when no run has started.
    void Begin();
    // Puts the replay at `share` (0 to 1) of its length.
    void ScrubTo(float share);
    // Ends the replay; the fall goes on from where it was held.
    void Leave();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    DominoPlacer* Board() const;
    void ShowTime();
    void FollowOn(bool on);
    void PlaceCamera(float seconds);

    bool running_ = false;
    double time_ = 0;
    double length_ = 0;
    bool following_ = false;
    ty::Pose cameraBefore_;  // where the camera was when the follow began
};

}  // namespace Orvane::Toppleyard
