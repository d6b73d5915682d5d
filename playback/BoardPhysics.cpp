// The board's playback: physics on and off, knocking, counting topples and
// the move of every domino back to its standing place.

#include <cmath>
#include <string>

#include "board/DominoPlacer.h"
#include "platform/Tween.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/BoardPhysics.h"
#include "playback/DominoBehavior.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {

constexpr float kMoveStartWait = 0.4f;
constexpr float kBodyMoveSeconds = 0.2f;
constexpr float kBodyRotateSeconds = 0.33f;
constexpr float kAfterMoveWait = 1.0f;
const Vec3 kBodyHomePosition{0, 0, 0};
const Vec3 kBodyHomeEuler{-90, 0, 0};

}  // namespace

int32_t DominoesPerFrame(float frameDelta, int32_t dominoCount, float duration) {
    const float x = frameDelta * (static_cast<float>(dominoCount) / duration);
    if (!std::isfinite(x)) return 0;
    // Halves go to the even neighbour.
    const float lower = std::floor(x);
    const float frac = x - lower;
    double n = lower;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(lower, 2.0f) != 0)) n += 1;
    if (n > 2e9) return 2000000000;
    return static_cast<int32_t>(n);
}

void DominoPlacer::HandleToppled() {
    ++toppledCount;
    if (toppledCount == GetDominoCount() && world().audio) {
        world().audio->PlayGroup("DominoesToppled", 1.0f);
    }
}

void DominoPlacer::EnableDominoPhysics() {
    for (ty::Object* o : dominoObjects) {
        auto* behaviour = o->GetComponentInChildren<DominoBehavior>();
        if (behaviour && behaviour->toppled) continue;
        if (auto* body = o->GetComponentInChildren<ty::RigidBody>()) body->SetKinematic(false);
    }
}

void DominoPlacer::DisableDominoPhysics() {
    for (ty::Object* o : dominoObjects) {
        if (auto* body = o->GetComponentInChildren<ty::RigidBody>()) body->SetKinematic(true);
    }
}

void DominoPlacer::Knock(ty::RigidBody* targetDomino) {
    // Nothing to collect here: memory is released as it is let go.
    world().log().Info("Knock");
    if (!targetDomino && firstDomino)
        targetDomino = firstDomino->GetComponentInChildren<ty::RigidBody>();
    const ty::ObjectHandle target =
        targetDomino ? targetDomino->object().handle() : ty::ObjectHandle{};
    RunSequence(KnockSequence(target));
}

ty::Sequence DominoPlacer::KnockSequence(ty::ObjectHandle target) {
    EnableDominoPhysics();
    co_await ty::NextPhysicsStep{};
    // The target may have gone back to the pool meanwhile.
    ty::Object* o = world().Resolve(target);
    if (!o || o->destroyed() || !o->activeInHierarchy()) co_return;
    if (auto* body = o->GetComponent<ty::RigidBody>()) body->AddRelativeImpulse(knockImpulse);
}

void DominoPlacer::ResetDominoes(bool thenKnock, float duration) {
    RunSequence(MoveDominoesIntoPlace(thenKnock, duration));
}

ty::Sequence DominoPlacer::MoveDominoesIntoPlace(bool thenKnock, float duration) {
    DisableDominoPhysics();
    // While the scene is paused no physics step runs, and none is needed:
    // nothing moves until the move sets time running again.
    if (world().time().timeScale > 0) {
        co_await ty::NextPhysicsStep{};
    } else {
        co_await ty::NextFrame{};
    }
    if (controller) controller->PauseScene();
    world().time().timeScale = 1;
    co_await ty::WaitGameSeconds{kMoveStartWait};

    const int32_t count = GetDominoCount();
    const int32_t perFrame = DominoesPerFrame(world().time().delta, count, duration);
    world().log().Info("domsperframe:" + std::to_string(perFrame));

    ty::TweenOptions ease;
    ease.ease = ty::Ease::QuartInOut;
    ease.ignoreTimeScale = true;
    int32_t startedThisFrame = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        // A spawn pass may still be adding objects, and the board may have
        // been cleared meanwhile: only objects that exist now are moved.
        const auto index = static_cast<std::size_t>(i);
        if (index < dominoObjects.size() && dominoObjects[index]->childCount() > 0) {
            ty::Object* body = dominoObjects[index]->child(0);
            world().tweens().MoveLocal(body, kBodyHomePosition, kBodyMoveSeconds, ease);
            world().tweens().RotateLocal(body, kBodyHomeEuler, kBodyRotateSeconds, ease);
        }
        if (++startedThisFrame >= perFrame) {
            co_await ty::NextFrame{};
            startedThisFrame = 0;
        }
    }
    co_await ty::WaitGameSeconds{kAfterMoveWait};
    ResetDominoBehaviors();
    if (controller) {
        world().time().timeScale = controller->currentTimeScale;
        controller->scenePaused = false;
    }
    if (thenKnock) Knock(nullptr);
}

void DominoPlacer::ResetDominoBehaviors() {
    for (ty::Object* o : dominoObjects) {
        if (auto* behaviour = o->GetComponentInChildren<DominoBehavior>()) behaviour->ResetDomino();
    }
    toppledCount = 0;
}

}  // namespace Orvane::Toppleyard
