#include "playback/BoardPhysics.h"

#include <cmath>
#include <string>

#include "board/DominoPlacer.h"
#include "platform/Tween.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/ChainSimulation.h"
#include "playback/DominoBehavior.h"
#include "stage/SceneController.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {

namespace {

constexpr float kMoveStartWait = 0.4f;
constexpr float kBodyMoveSeconds = 0.2f;
constexpr float kBodyRotateSeconds = 0.33f;
constexpr float kAfterMoveWait = 1.0f;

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

void BoardPhysics::HandleToppled() {
    ++board_.toppledCount;
    ty::World& world = board_.world();
    if (board_.toppledCount == board_.GetDominoCount() && world.audio) {
        world.audio->PlayGroup("DominoesToppled", 1.0f);
    }
}

void BoardPhysics::EnableDominoPhysics() {
    // Dominoes still dropping in join the chain where they will stand.
    board_.spawner_.FinishDropIn();
    const DominoOverlaps overlaps = FindDominoOverlaps(StandingDominoBoxes(board_));
    overlapping_ = overlaps.overlapping;
    leftOut_ = overlaps.leftOutCount;
    const auto& objects = board_.dominoObjects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto* body = objects[i]->GetComponentInChildren<ty::RigidBody>();
        if (!body) continue;
        // Left out of the fall: no body until the dominoes are sent home.
        if (i < overlaps.leftOut.size() && overlaps.leftOut[i]) {
            body->SetEnabled(false);
            continue;
        }
        auto* behaviour = objects[i]->GetComponentInChildren<DominoBehavior>();
        if (behaviour && behaviour->toppled) continue;
        body->SetKinematic(false);
    }
}

void BoardPhysics::DisableDominoPhysics() {
    for (ty::Object* o : board_.dominoObjects) {
        if (auto* body = o->GetComponentInChildren<ty::RigidBody>()) {
            body->SetKinematic(true);
            body->SetEnabled(true);
        }
    }
    leftOut_ = 0;
}

void BoardPhysics::Knock(ty::RigidBody* targetDomino) {
    // Nothing to collect here: memory is released as it is let go.
    board_.world().log().Info("Knock");
    if (!targetDomino && board_.firstDomino)
        targetDomino = board_.firstDomino->GetComponentInChildren<ty::RigidBody>();
    const ty::ObjectHandle target =
        targetDomino ? targetDomino->object().handle() : ty::ObjectHandle{};
    board_.RunSequence(KnockSequence(target));
}

int32_t BoardPhysics::CountOverlappingDominoes() const {
    return FindDominoOverlaps(StandingDominoBoxes(board_)).overlapping;
}

void BoardPhysics::ReportOverlappingDominoes() {
    const int32_t count = overlapping_;
    if (count == reportedOverlaps_) return;
    reportedOverlaps_ = count;
    if (count == 0) return;
    const auto depthMm = static_cast<int>(std::lround(kOverlapDepthMetres * 1000));
    ShowTrackProblem(
        board_.world(), "Overlapping Dominoes",
        std::to_string(count) + " dominoes stand inside other dominoes (by more than " +
            std::to_string(depthMm) + " mm). " + std::to_string(leftOut_) +
            (leftOut_ == 1 ? " of them stands still and takes" : " of them stand still and take") +
            " no part in the fall; move the track apart there.");
}

ty::Sequence BoardPhysics::KnockSequence(ty::ObjectHandle target) {
    EnableDominoPhysics();
    ReportOverlappingDominoes();
    co_await ty::NextPhysicsStep{};
    // The target may have gone back to the pool meanwhile.
    ty::Object* o = board_.world().Resolve(target);
    if (!o || o->destroyed() || !o->activeInHierarchy()) co_return;
    if (auto* body = o->GetComponent<ty::RigidBody>())
        body->AddRelativeImpulse(board_.knockImpulse);
}

void BoardPhysics::ResetDominoes(bool thenKnock, float duration) {
    board_.RunSequence(MoveDominoesIntoPlace(thenKnock, duration));
}

ty::Sequence BoardPhysics::MoveDominoesIntoPlace(bool thenKnock, float duration) {
    ty::World& world = board_.world();
    SceneController& hub = board_.hub();
    DisableDominoPhysics();
    // While the scene is paused no physics step runs, and none is needed:
    // nothing moves until the move sets time running again.
    if (world.time().timeScale > 0) {
        co_await ty::NextPhysicsStep{};
    } else {
        co_await ty::NextFrame{};
    }
    hub.PauseScene();
    world.time().timeScale = 1;
    co_await ty::WaitGameSeconds{kMoveStartWait};

    const int32_t count = board_.GetDominoCount();
    const int32_t perFrame = DominoesPerFrame(world.time().delta, count, duration);
    world.log().Info("domsperframe:" + std::to_string(perFrame));

    ty::TweenOptions ease;
    ease.ease = ty::Ease::QuartInOut;
    ease.ignoreTimeScale = true;
    int32_t startedThisFrame = 0;
    const auto& objects = board_.dominoObjects;
    for (int32_t i = count - 1; i >= 0; --i) {
        // A spawn pass may still be adding objects, and the board may have
        // been cleared meanwhile: only objects that exist now are moved.
        const auto index = static_cast<std::size_t>(i);
        if (index < objects.size() && objects[index]->childCount() > 0) {
            ty::Object* body = objects[index]->child(0);
            world.tweens().MoveLocal(body, kDominoBodyHomePosition, kBodyMoveSeconds, ease);
            world.tweens().RotateLocal(body, kDominoBodyHomeEuler, kBodyRotateSeconds, ease);
        }
        if (++startedThisFrame >= perFrame) {
            co_await ty::NextFrame{};
            startedThisFrame = 0;
        }
    }
    co_await ty::WaitGameSeconds{kAfterMoveWait};
    ResetDominoBehaviors();
    world.time().timeScale = hub.currentTimeScale;
    hub.scenePaused = false;
    if (thenKnock) Knock(nullptr);
}

void BoardPhysics::ResetDominoBehaviors() {
    for (ty::Object* o : board_.dominoObjects) {
        if (auto* behaviour = o->GetComponentInChildren<DominoBehavior>()) behaviour->ResetDomino();
    }
    board_.toppledCount = 0;
}

}  // namespace Orvane::Toppleyard
