#pragma once
// The instant replay's follow camera in the simulated room: the clip's camera
// (ReplayCamera over the board's WaveFront), moved on with the replay's time.

#include <memory>

#include "app/ReplayCamera.h"
#include "playback/InstantReplay.h"

namespace Orvane::Toppleyard {
class Game;
}

namespace Orvane::Toppleyard::app {

class ClipCameraFollower : public ReplayFollower {
public:
    void Restart(DominoPlacer& board) override;
    void Follow(float seconds, Vec3& eye, Vec3& target) override;

private:
    std::unique_ptr<WaveFront> wave_;
    std::unique_ptr<ReplayCamera> camera_;
};

// Gives the game's instant replay the clip's camera to follow with.
void InstallReplayFollow(Game& game);

}  // namespace Orvane::Toppleyard::app
