#include "playback/InstantReplay.h"

#include <algorithm>
#include <cmath>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void InstantReplay::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before InstantReplay wakes");
}

void InstantReplay::Start() {
    if (replayButton) replayButton->onClick.Subscribe(this, &InstantReplay::Begin);
    if (scrub) scrub->onValueChanged.Subscribe(this, &InstantReplay::ScrubTo);
    if (follow) follow->onValueChanged.Subscribe(this, &InstantReplay::FollowOn);
    if (replayBar) replayBar->Hide(true);
}

void InstantReplay::OnDestroy() {
    if (replayButton) replayButton->onClick.UnsubscribeOwner(this);
    if (scrub) scrub->onValueChanged.UnsubscribeOwner(this);
    if (follow) follow->onValueChanged.UnsubscribeOwner(this);
}

DominoPlacer* InstantReplay::Board() const {
    return controller ? controller->placer : nullptr;
}

void InstantReplay::Begin() {
    DominoPlacer* board = Board();
    if (!board || !board->BeginReplay()) return;
    running_ = true;
    time_ = 0;
    length_ = board->FallRecord().lengthSeconds();
    world().log().Info("Replay");
    if (replayBar) replayBar->Show(false);
    if (follower) follower->Restart(*board);
    if (follow && follow->isOn()) FollowOn(true);
    ShowTime();
}

void InstantReplay::ScrubTo(float share) {
    if (!running_ || !std::isfinite(share)) return;
    time_ = std::clamp(static_cast<double>(share), 0.0, 1.0) * length_;
    ShowTime();
    if (following_) PlaceCamera(0);
}

void InstantReplay::Leave() {
    if (!running_) return;
    running_ = false;
    FollowOn(false);
    if (DominoPlacer* board = Board()) board->EndReplay();
    if (replayBar) replayBar->Hide(false);
}

void InstantReplay::ShowTime() {
    DominoPlacer* board = Board();
    if (!board) return;
    const FallRecording& recording = board->FallRecord();
    // The step whose end the time has reached; the small margin keeps a time that is
    // a whole number of steps on that step, whatever the rounding of the division.
    const double steps = time_ / static_cast<double>(recording.stepSeconds()) + 1e-6;
    board->ShowReplayAt(static_cast<std::uint64_t>(std::max(0.0, std::floor(steps))));
    if (scrub) {
        scrub->SetValueWithoutNotify(length_ > 0 ? static_cast<float>(time_ / length_) : 0.0f);
    }
}

void InstantReplay::FollowOn(bool on) {
    ty::Camera* camera = controller ? controller->mainCamera : nullptr;
    on = on && running_ && followAvailable && follower && camera;
    if (on == following_) return;
    following_ = on;
    ty::Object& eye = camera->object();
    if (on) {
        cameraBefore_ = {eye.position(), eye.rotation()};
        PlaceCamera(0);
    } else {
        eye.SetPositionAndRotation(cameraBefore_.position, cameraBefore_.rotation);
    }
}

void InstantReplay::PlaceCamera(float seconds) {
    ty::Camera* camera = controller ? controller->mainCamera : nullptr;
    if (!camera || !follower) return;
    Vec3 eye, target;
    follower->Follow(seconds, eye, target);
    camera->object().SetPosition(eye);
    camera->object().LookAt(target);
}

void InstantReplay::Update() {
    DominoPlacer* board = Board();
    if (replayButton) replayButton->interactable = board && board->CanReplay();
    if (!running_) return;
    // Stop and Rewind end the fall, and the replay with it.
    if (!board || !board->Replaying()) {
        Leave();
        return;
    }
    const double before = time_;
    time_ = std::min(length_, time_ + static_cast<double>(world().time().delta));
    ShowTime();
    if (following_) PlaceCamera(static_cast<float>(time_ - before));
}

}  // namespace Orvane::Toppleyard
