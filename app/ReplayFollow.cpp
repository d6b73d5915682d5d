#include "app/ReplayFollow.h"

#include "harness/Game.h"

namespace Orvane::Toppleyard::app {

void ClipCameraFollower::Restart(DominoPlacer& board) {
    wave_ = std::make_unique<WaveFront>(board);
    camera_.reset();
    if (wave_->dominoes().empty()) return;
    const ReplayDomino& first = wave_->dominoes().front();
    camera_ = std::make_unique<ReplayCamera>(ReplayCameraSettings{}, first.position, first.heading);
}

void ClipCameraFollower::Follow(float seconds, Vec3& eye, Vec3& target) {
    if (!wave_ || !camera_) return;
    wave_->Update(seconds);
    camera_->Update(wave_->dominoes(), seconds);
    eye = camera_->eye();
    target = camera_->target();
}

void InstallReplayFollow(Game& game) {
    if (InstantReplay* replay = game.content().replay)
        replay->follower = std::make_unique<ClipCameraFollower>();
}

}  // namespace Orvane::Toppleyard::app
