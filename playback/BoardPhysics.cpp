#include "playback/BoardPhysics.h"

#include <cmath>
#include <string>

#include "board/DominoPlacer.h"
#include "platform/Tween.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/ChainPhysics.h"
#include "playback/ChainSimulation.h"
#include "playback/DominoBehavior.h"
#include "stage/SceneController.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {

namespace {

constexpr float kMoveStartWait = 0.4f;
constexpr float kBodyMoveSeconds = 0.2f;
constexpr float kBodyRotateSeconds = 0.33f;
// Outlasts the 0.33 s turn of the last domino started, so all are home before their behaviours are
// reset.
constexpr float kAfterMoveWait = 1.0f;

}  // namespace

int32_t DominoesPerFrame(float frameDelta, int32_t dominoCount, float duration) {
    // 500 dominoes over 2 s at 0.02 s a frame give 0.02 * 250 = 5 per frame, or 100 frames in all.
    // A zero duration makes this infinite or NaN and returns 0, which the caller's loop treats as
    // one per frame.
    const float x = frameDelta * (static_cast<float>(dominoCount) / duration);
    if (!std::isfinite(x)) return 0;
    // Halves go to the even neighbour.
    const float lower = std::floor(x);
    // 2.5 has the even lower neighbour 2 and stays 2; 3.5 has the odd 3 and becomes 4.
    const float frac = x - lower;
    double n = lower;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(lower, 2.0f) != 0)) n += 1;
    // Converting a value beyond int32_t is undefined, so it is capped first.
    if (n > 2e9) return 2000000000;
    return static_cast<int32_t>(n);
}

void BoardPhysics::HandleToppled() {
    ++board_.toppledCount;
    ty::World& world = board_.world();
    // Tests for equality, so the sound plays on the topple that completes the board and not on any
    // count past it. ResetDominoBehaviors() sets the count back to zero, which arms it again.
    if (board_.toppledCount == board_.GetDominoCount() && world.audio) {
        world.audio->PlayGroup("DominoesToppled", 1.0f);
    }
}

BoardPhysics::BoardPhysics(DominoPlacer& board) : board_(board) {}

BoardPhysics::~BoardPhysics() = default;

void BoardPhysics::EnableDominoPhysics() {
    // Dominoes still dropping in join the chain where they will stand.
    board_.spawner_.FinishDropIn();
    const auto& objects = board_.dominoObjects;
    // Physics is on: the fall goes on, its toppled dominoes as they are.
    if (fall_ && fall_->dominoes() == objects.size()) return;
    EndFall(true);
    ChainSetup setup = CaptureChainSetup(board_);
    if (setup.dominoes.empty()) {
        overlapping_ = leftOut_ = 0;
        return;
    }
    const std::size_t n = std::min(setup.dominoes.size(), objects.size());
    fall_ = std::make_unique<ChainPhysics>(std::move(setup));
    fall_->Build(SIZE_MAX);
    fall_->TrackMoved(true);
    const DominoOverlaps& overlaps = fall_->overlaps();
    overlapping_ = overlaps.overlapping;
    leftOut_ = overlaps.leftOutCount;
    fallBodies_.assign(fall_->dominoes(), nullptr);
    fallBehaviours_.assign(fall_->dominoes(), nullptr);
    unshown_.clear();
    unshownFlag_.assign(fall_->dominoes(), 0);
    {
        std::vector<ty::Pose> start(fall_->dominoes());
        std::vector<std::uint8_t> hasBody(fall_->dominoes(), 0);
        for (std::size_t i = 0; i < start.size(); ++i) {
            if (!fall_->HasBody(i)) continue;
            hasBody[i] = 1;
            start[i] = fall_->BodyPose(i);
        }
        recording_.Start(start, hasBody, fall_->setup().fixedStep);
    }
    const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    for (std::size_t i = 0; i < n; ++i) {
        if (objects[i]->childCount() == 0) continue;
        ty::Object* body = objects[i]->child(0);
        // The fall starts with every domino standing at home, as it is shown.
        if (Length(body->localPosition() - kDominoBodyHomePosition) > 1e-6f ||
            std::abs(Dot(body->localRotation(), home)) < 1 - 1e-6f) {
            body->SetLocalPosition(kDominoBodyHomePosition);
            body->SetLocalRotation(home);
        }
        fallBodies_[i] = body;
        // Left out of the fall: no body until the dominoes are sent home.
        if (overlaps.leftOut[i]) {
            if (auto* rb = body->GetComponent<ty::RigidBody>()) rb->SetEnabled(false);
        }
        if (auto* behaviour = body->GetComponent<DominoBehavior>()) {
            fallBehaviours_[i] = behaviour;
            behaviour->JoinFall();
        }
    }
    fallSteps_ = board_.RunSequence(FallSteps());
    if (fallSteps_ == 0) EndFall(false);
}

void BoardPhysics::DisableDominoPhysics() {
    EndFall(true);
    for (ty::Object* o : board_.dominoObjects) {
        if (auto* body = o->GetComponentInChildren<ty::RigidBody>()) {
            body->SetKinematic(true);
            body->SetEnabled(true);
        }
    }
    leftOut_ = 0;
}

void BoardPhysics::EndFall(bool show) {
    if (!fall_) return;
    if (replaying_) {
        if (show) {
            EndReplay();
        } else {
            replaying_ = false;
        }
    }
    if (show) ShowFall();
    if (fallSteps_ != 0) board_.StopSequence(fallSteps_);
    fallSteps_ = 0;
    for (DominoBehavior* behaviour : fallBehaviours_) {
        if (behaviour) behaviour->LeaveFall();
    }
    fallBodies_.clear();
    fallBehaviours_.clear();
    fall_.reset();
}

ty::Sequence BoardPhysics::FallSteps() {
    // One step of the fall after each step of the game's physics.
    while (fall_) {
        co_await ty::NextPhysicsStep{};
        if (!fall_) co_return;
        // A replay holds the fall where it is.
        if (replaying_) continue;
        StepFall();
    }
}

void BoardPhysics::StepFall() {
    fall_->Step();
    // What moved in this step: recorded, and shown with the frame.
    fall_->TakeMoved(moved_);
    stepMoves_.clear();
    for (std::size_t i : moved_) {
        if (!unshownFlag_[i]) {
            unshownFlag_[i] = 1;
            unshown_.push_back(i);
        }
        if (fall_->HasBody(i))
            stepMoves_.push_back({static_cast<std::uint32_t>(i), fall_->BodyPose(i)});
    }
    recording_.Record(fall_->steps(), stepMoves_);
    for (std::size_t i : fall_->ToppledInLastStep()) {
        if (DominoBehavior* behaviour = fallBehaviours_[i]) behaviour->FellInFall();
    }
    for (std::size_t i : fall_->FrozenInLastStep()) {
        if (DominoBehavior* behaviour = fallBehaviours_[i]) behaviour->resting = true;
    }
    for (const ChainContact& contact : fall_->ContactsBegun()) {
        for (std::size_t i : {contact.a, contact.b}) {
            if (i == ChainContact::kNoDomino) continue;
            if (DominoBehavior* behaviour = fallBehaviours_[i])
                behaviour->ApplyDamage(contact.relativeSpeed);
        }
    }
}

void BoardPhysics::ShowFall() {
    if (!fall_ || replaying_) return;
    fall_->TakeMoved(moved_);
    for (std::size_t i : moved_) {
        if (!unshownFlag_[i]) {
            unshownFlag_[i] = 1;
            unshown_.push_back(i);
        }
    }
    for (std::size_t i : unshown_) {
        unshownFlag_[i] = 0;
        ty::Object* body = fallBodies_[i];
        if (!body) continue;
        const ty::Pose pose = fall_->BodyPose(i);
        body->SetPositionAndRotation(pose.position, pose.rotation);
    }
    unshown_.clear();
}

bool BoardPhysics::BeginReplay() {
    if (!CanReplay()) return false;
    // What the fall moved since it was last shown is shown again when it goes on.
    if (!replaying_) ShowFall();
    replaying_ = true;
    // Every body from the recording's start, whatever an earlier replay left read.
    recording_.SeekTo(0, replayChanged_);
    const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    for (std::size_t i = 0; i < fallBodies_.size(); ++i) {
        if (!fallBodies_[i] || !recording_.HasBody(i)) continue;
        fallBodies_[i]->SetLocalPosition(kDominoBodyHomePosition);
        fallBodies_[i]->SetLocalRotation(home);
    }
    return true;
}

void BoardPhysics::ShowReplayAt(std::uint64_t step) {
    if (!replaying_ || !fall_) return;
    recording_.SeekTo(step, replayChanged_);
    const std::span<const ty::Pose> poses = recording_.poses();
    const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    for (std::size_t i : replayChanged_) {
        ty::Object* body = i < fallBodies_.size() ? fallBodies_[i] : nullptr;
        if (!body) continue;
        // Back at the start a domino stands at home, as the fall began with it.
        if (recording_.AtStart(i)) {
            body->SetLocalPosition(kDominoBodyHomePosition);
            body->SetLocalRotation(home);
        } else {
            body->SetPositionAndRotation(poses[i].position, poses[i].rotation);
        }
    }
}

void BoardPhysics::EndReplay() {
    if (!replaying_) return;
    replaying_ = false;
    if (!fall_) return;
    for (std::size_t i = 0; i < fallBodies_.size(); ++i) {
        if (!fallBodies_[i] || !fall_->HasBody(i)) continue;
        const ty::Pose pose = fall_->BodyPose(i);
        fallBodies_[i]->SetPositionAndRotation(pose.position, pose.rotation);
    }
}

void BoardPhysics::DominoLeaving(const DominoBehavior& domino) {
    if (fall_ && domino.inFall()) EndFall(false);
}

void BoardPhysics::Knock(ty::RigidBody* targetDomino) {
    // Nothing to collect here: memory is released as it is let go.
    board_.world().log().Info("Knock");
    EnableDominoPhysics();
    ReportOverlappingDominoes();
    // The first domino once every drop-in has ended.
    if (!targetDomino && board_.firstDomino)
        targetDomino = board_.firstDomino->GetComponentInChildren<ty::RigidBody>();
    if (!fall_ || !targetDomino) return;
    const auto& objects = board_.dominoObjects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->childCount() > 0 && objects[i]->child(0) == &targetDomino->object()) {
            fall_->Knock(i);
            return;
        }
    }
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
    // Set after PauseScene(), whatever scale that leaves, because the waits below count game time
    // and would not end at scale 0.
    world.time().timeScale = 1;
    co_await ty::WaitGameSeconds{kMoveStartWait};

    const int32_t count = board_.GetDominoCount();
    // Worked out once from the current frame's length, so later frames that run slower or faster
    // stretch or shorten the move.
    const int32_t perFrame = DominoesPerFrame(world.time().delta, count, duration);
    world.log().Info("domsperframe:" + std::to_string(perFrame));

    ty::TweenOptions ease;
    ease.ease = ty::Ease::QuartInOut;
    ease.ignoreTimeScale = true;
    int32_t startedThisFrame = 0;
    // A reference, not a copy, so the size check in the loop sees dominoes added or cleared during
    // a wait.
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
        // With `perFrame` at 0 or below, the first domino already meets this, giving one per
        // frame.
        if (++startedThisFrame >= perFrame) {
            co_await ty::NextFrame{};
            startedThisFrame = 0;
        }
    }
    co_await ty::WaitGameSeconds{kAfterMoveWait};
    ResetDominoBehaviors();
    // The hub's own speed returns only after the behaviours are reset, and before the knock, so
    // the new run starts at that speed.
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
