/*
 * Carries one domino from standing through toppling to rest. ResetDomino puts it under the scene's
 * ToppleWatch, which calls Toppled when the tilt passes a threshold; that tells the board and
 * starts a sequence that makes the body kinematic once it is still. Separately, contacts turn
 * their relative speed into a hit-sound volume.
 */
#include "playback/DominoBehavior.h"

#include <algorithm>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/World.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/ToppleWatch.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void DominoBehavior::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    TY_ASSERT(controller, "add a SceneController to the scene before DominoBehavior wakes");
    r = GetComponent<ty::RigidBody>();
}

void DominoBehavior::Start() {
    ResetDomino();
}

void DominoBehavior::OnEnable() {
    // A copy handed out again by the pool had its watch ended when it was put
    // away; without a new one its topples would never be counted.
    if (started()) ResetDomino();
}

void DominoBehavior::OnDisable() {
    if (controller->toppleWatch) controller->toppleWatch->Forget(*this);
}

void DominoBehavior::OnDestroy() {
    if (controller->toppleWatch) controller->toppleWatch->Forget(*this);
}

// Covers both stages, standing under the watch and waiting for rest. settle_ keeps its id after
// the sequence ends, so the scheduler is asked whether it still runs.
bool DominoBehavior::watching() const {
    return ToppleWatch::Watching(*this) || (settle_ != 0 && world().scheduler().IsRunning(settle_));
}

void DominoBehavior::ResetDomino() {
    // A wait left from an earlier topple could otherwise freeze the domino after it has been stood
    // up again.
    if (settle_ != 0) StopSequence(settle_);
    settle_ = 0;
    toppled = false;
    if (controller->toppleWatch && isActiveAndEnabled() && !object().destroyed())
        controller->toppleWatch->Watch(*this);
}

void DominoBehavior::Toppled() {
    toppled = true;
    if (controller->placer) controller->placer->HandleToppled();
    settle_ = RunSequence(WaitForRest());
}

ty::Sequence DominoBehavior::WaitForRest() {
    resting = false;
    while (true) {
        co_await kShortDelay;
        if (!r) continue;
        // Both speeds must be low: at 0.001 m/s but 0.1 rad/s the domino is still turning and is
        // checked again.
        if (Length(r->velocity()) < kRestSpeed &&
            Length(r->angularVelocity()) < kRestAngularSpeed) {
            r->SetKinematic(true);
            resting = true;
            co_return;
        }
    }
}

float DominoBehavior::VolumeForDamage(float damage) const {
    // The negated test also sends a NaN speed to -1.
    if (!(damage > kDamageToVolumeMin)) return -1;
    // 0.3 m/s gives about 0.5; 0.5 m/s gives 1.5, clamped to 1.
    return std::clamp((damage - kDamageToVolumeMin) / (kDamageToVolumeMax - kDamageToVolumeMin),
                      0.0f, 1.0f);
}

void DominoBehavior::ApplyDamage(float damage) {
    const float volume = VolumeForDamage(damage);
    if (volume < 0) return;
    if (world().audio) world().audio->PlayGroup(kHitSound, volume);
}

void DominoBehavior::OnContactBegin(const ty::ContactInfo& contact) {
    ApplyDamage(contact.relativeSpeed);
}

}  // namespace Orvane::Toppleyard
