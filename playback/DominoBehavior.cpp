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
    Leave();
}

void DominoBehavior::OnDestroy() {
    if (controller->toppleWatch) controller->toppleWatch->Forget(*this);
    Leave();
}

void DominoBehavior::Leave() {
    if (inFall_ && controller->placer) controller->placer->DominoLeaving(*this);
    inFall_ = false;
}

bool DominoBehavior::watching() const {
    return ToppleWatch::Watching(*this);
}

bool DominoBehavior::LiesToppled() const {
    if (inFall_) return fellInFall_;
    return IsToppledAngle(object().localEulerAngles().x);
}

void DominoBehavior::ResetDomino() {
    toppled = false;
    if (controller->toppleWatch && isActiveAndEnabled() && !object().destroyed())
        controller->toppleWatch->Watch(*this);
}

void DominoBehavior::Toppled() {
    toppled = true;
    if (controller->placer) controller->placer->HandleToppled();
}

void DominoBehavior::JoinFall() {
    inFall_ = true;
    fellInFall_ = false;
    resting = false;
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

}  // namespace Orvane::Toppleyard
