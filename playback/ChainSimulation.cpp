#include "playback/ChainSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/DominoPlacer.h"
#include "platform/physics/Interpenetration.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/BoardPhysics.h"
#include "playback/DominoBehavior.h"

namespace Orvane::Toppleyard {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kToppleTiltDegrees = 45.0f;
// How often play looks whether a toppled domino has come to rest (real
// seconds; the same in game time at full speed).
constexpr float kRestLookSeconds = 0.25f;

// The pose a standing domino's body takes under its root: the body object's
// own when it is at home, else the home pose put together from the root's.
ty::Pose StandingBodyPose(const ty::Object* root, ty::Pose rootPose) {
    const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    if (root && root->childCount() > 0) {
        const ty::Object* body = root->child(0);
        if (Length(body->localPosition() - kDominoBodyHomePosition) < 1e-6f &&
            std::abs(Dot(body->localRotation(), home)) > 1 - 1e-6f)
            return {body->position(), body->rotation()};
    }
    return {rootPose.position + ty::Rotate(rootPose.rotation, kDominoBodyHomePosition),
            rootPose.rotation * home};
}

}  // namespace

ChainSetup CaptureChainSetup(const DominoPlacer& board) {
    ChainSetup setup;
    const ty::World& world = board.world();
    ty::PhysicsScene* physics = ty::PhysicsScene::Of(world);
    if (!physics) return setup;
    setup.settings = physics->physics().Settings();
    setup.fixedStep = world.time().fixedDelta;
    setup.knockImpulse = board.knockImpulse;

    for (const ty::RigidBody* rb : world.FindObjectsOfType<ty::RigidBody>()) {
        if (!rb->isStatic || !rb->hasBody()) continue;
        ty::BoxBodyDesc d = rb->desc;
        d.mass = 0;
        d.kinematic = false;
        d.userData = 0;
        d.pose = {rb->object().position(), rb->object().rotation()};
        d.layer = physics->layers.Find(rb->layerName).value_or(0);
        setup.statics.push_back(d);
    }

    setup.dominoes = StandingDominoes(board);
    return setup;
}

namespace {

// Calls visit(i, body, root) for every record of the board's track, in order, with the
// description of its domino's body standing at home (kinematic, posed in the world, user
// data the record's place + 1) and its root's pose.
template <typename Visit>
void ForEachStandingDomino(const DominoPlacer& board, Visit&& visit) {
    const ty::PhysicsScene* physics = ty::PhysicsScene::Of(board.world());
    // Every domino's body has the same description; the first one found
    // stands in for records whose object the spawn pass has not made yet.
    const ty::RigidBody* any = nullptr;
    for (const ty::Object* o : board.dominoObjects) {
        if ((any = o->GetComponentInChildren<ty::RigidBody>(true))) break;
    }
    if (!any) return;
    const auto& records = board.currentLayout.layout;
    const ty::Object& holder = board.object();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ty::Object* root = i < board.dominoObjects.size() ? board.dominoObjects[i] : nullptr;
        const ty::Pose rootPose{holder.TransformPoint(records[i].p),
                                holder.rotation() * records[i].r};
        const ty::RigidBody* rb =
            root ? root->GetComponentInChildren<ty::RigidBody>(true) : nullptr;
        ty::BoxBodyDesc body = (rb ? rb : any)->desc;
        body.layer = physics ? physics->layers.Find((rb ? rb : any)->layerName).value_or(0) : 0;
        body.kinematic = true;
        body.pose = StandingBodyPose(root, rootPose);
        body.userData = i + 1;
        visit(i, body, rootPose);
    }
}

}  // namespace

std::vector<ChainDomino> StandingDominoes(const DominoPlacer& board) {
    std::vector<ChainDomino> dominoes;
    dominoes.reserve(board.currentLayout.layout.size());
    ForEachStandingDomino(board, [&](std::size_t, const ty::BoxBodyDesc& body, ty::Pose root) {
        dominoes.push_back({body, root});
    });
    return dominoes;
}

std::vector<ty::PlacedBox> StandingDominoBoxes(const DominoPlacer& board) {
    std::vector<ty::PlacedBox> boxes;
    boxes.reserve(board.currentLayout.layout.size());
    ForEachStandingDomino(board, [&](std::size_t, const ty::BoxBodyDesc& body, ty::Pose) {
        boxes.push_back(ty::PlacedBoxOf(body));
    });
    return boxes;
}

DominoOverlaps FindDominoOverlaps(std::span<const ty::PlacedBox> standingBodies) {
    ty::InterpenetrationSort sort =
        ty::SortInterpenetratingBoxes(standingBodies, kOverlapDepthMetres);
    DominoOverlaps out;
    out.overlapping = sort.insideCount;
    out.leftOutCount = sort.leftOutCount;
    out.leftOut = std::move(sort.leftOut);
    return out;
}

DominoOverlaps FindDominoOverlaps(std::span<const ChainDomino> dominoes) {
    std::vector<ty::PlacedBox> boxes;
    boxes.reserve(dominoes.size());
    for (const ChainDomino& d : dominoes) boxes.push_back(ty::PlacedBoxOf(d.body));
    return FindDominoOverlaps(boxes);
}

ChainSimulation::ChainSimulation(ChainSetup setup, const ChainLimits& limits)
    : setup_(std::move(setup)),
      limits_(limits),
      world_(std::make_unique<ty::PhysicsWorld>(setup_.settings)) {
    times_.assign(setup_.dominoes.size(), kNaN);
    frozen_.assign(setup_.dominoes.size(), 0);
    freezeEvery_ = std::max(1, static_cast<int>(std::lround(kRestLookSeconds / setup_.fixedStep)));
}

ChainSimulation::~ChainSimulation() = default;

bool ChainSimulation::Build() {
    if (bodies_.empty()) {
        for (const ty::BoxBodyDesc& s : setup_.statics) world_->CreateBox(s);
        overlaps_ = FindDominoOverlaps(setup_.dominoes);
        bodies_.reserve(setup_.dominoes.size());
    }
    // As on the board: the bodies are made kinematic, then the knock
    // switches them all to dynamic, asleep until something reaches them. A
    // domino left out gets no body and costs no share of a step.
    const std::size_t n = setup_.dominoes.size();
    std::size_t budget = kBodiesPerBuildStep;
    while (budget > 0 && bodies_.size() < n) {
        const std::size_t i = bodies_.size();
        if (overlaps_.leftOut[i]) {
            bodies_.emplace_back();
            continue;
        }
        bodies_.push_back(world_->CreateBox(setup_.dominoes[i].body));
        --budget;
    }
    while (budget > 0 && switched_ < bodies_.size()) {
        const ty::BodyHandle h = bodies_[switched_++];
        if (!h.valid()) continue;
        world_->SetKinematic(h, false);
        --budget;
    }
    return switched_ == n;
}

double ChainSimulation::simulatedSeconds() const {
    return static_cast<double>(steps_) * static_cast<double>(setup_.fixedStep);
}

float ChainSimulation::Progress() const {
    if (setup_.dominoes.empty()) return 1;
    return static_cast<float>(toppled_) / static_cast<float>(setup_.dominoes.size());
}

bool ChainSimulation::Step() {
    if (finished_) return false;
    if (setup_.dominoes.empty()) {
        finished_ = true;
        return false;
    }
    if (!built_) {
        built_ = Build();
        return true;
    }
    world_->Step(setup_.fixedStep);
    ++steps_;
    // Play knocks once the step that follows switching physics on has run.
    if (steps_ == 1) world_->ApplyImpulseLocal(bodies_.front(), setup_.knockImpulse);
    mostContactPairs_ = std::max(mostContactPairs_, world_->ContactPairCount());
    mostActiveBodies_ = std::max(mostActiveBodies_, world_->ActiveBodyCount());
    const double now = simulatedSeconds();
    Sample(now);
    if (steps_ % static_cast<std::uint64_t>(freezeEvery_) == 0) FreezeResting();
    finished_ = Ended(now);
    return !finished_;
}

void ChainSimulation::Sample(double now) {
    for (ty::BodyHandle h : world_->AwakeBodies()) {
        const std::uint64_t user = world_->UserData(h);
        if (user == 0) continue;
        const auto i = static_cast<std::size_t>(user - 1);
        if (!std::isnan(times_[i])) continue;
        if (TiltedPastTopple(world_->GetPose(h).rotation, setup_.dominoes[i].root.rotation)) {
            times_[i] = now;
            lastTopple_ = now;
            ++toppled_;
            unfrozen_.push_back(i);
        }
    }
}

void ChainSimulation::FreezeResting() {
    auto resting = [this](std::size_t i) {
        const ty::BodyHandle h = bodies_[i];
        if (Length(world_->GetVelocity(h)) < DominoBehavior::kRestSpeed &&
            Length(world_->GetAngularVelocity(h)) < DominoBehavior::kRestAngularSpeed) {
            world_->SetKinematic(h, true);
            frozen_[i] = 1;
            return true;
        }
        return false;
    };
    unfrozen_.erase(std::remove_if(unfrozen_.begin(), unfrozen_.end(), resting), unfrozen_.end());
}

bool ChainSimulation::Ended(double now) const {
    if (toppled_ >= dominoes()) return true;
    if (now - lastTopple_ >= static_cast<double>(limits_.stallSeconds)) return true;
    return limits_.maxSimulatedSeconds > 0 &&
           now >= static_cast<double>(limits_.maxSimulatedSeconds);
}

ChainResult ChainSimulation::Result() const {
    ChainResult r;
    r.dominoes = dominoes();
    r.toppled = toppled_;
    r.simulatedSeconds = simulatedSeconds();
    r.lastToppleSeconds = lastTopple_;
    r.physicsSteps = steps_;
    r.mostContactPairs = mostContactPairs_;
    r.mostActiveBodies = mostActiveBodies_;
    r.overlapping = overlaps_.overlapping;
    r.leftOut = overlaps_.leftOutCount;
    r.toppleTimes = times_;
    std::vector<double> distance(setup_.dominoes.size(), 0.0);
    for (std::size_t i = 1; i < setup_.dominoes.size(); ++i) {
        distance[i] =
            distance[i - 1] + static_cast<double>(Length(setup_.dominoes[i].root.position -
                                                         setup_.dominoes[i - 1].root.position));
    }
    r.waveSpeed = FitWaveSpeed(times_, distance, limits_.waveFrom);
    for (std::size_t i = 0; i < times_.size(); ++i) {
        if (std::isnan(times_[i])) {
            r.stalled = true;
            r.stallIndex = static_cast<int32_t>(i);
            r.stallPosition = setup_.dominoes[i].root.position;
            break;
        }
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        // A domino beyond the physics world's bounds has no body, in play as here.
        if (!world_->IsAlive(bodies_[i])) continue;
        const Quat local =
            ty::Inverse(setup_.dominoes[i].root.rotation) * world_->GetPose(bodies_[i]).rotation;
        if (DominoBehavior::IsToppledAngle(ty::ToEuler(local).x)) ++r.boardCount;
    }
    return r;
}

bool TiltedPastTopple(ty::Quat body, ty::Quat root) {
    static const float cosLimit = std::cos(kToppleTiltDegrees * ty::kDegToRad);
    const Vec3 up = ty::Rotate(body, Vec3{0, 0, 1});
    return Dot(up, ty::Rotate(root, Vec3::Up())) < cosLimit;
}

double FitWaveSpeed(const std::vector<double>& times, const std::vector<double>& distances,
                    std::size_t from) {
    double n = 0, st = 0, ss = 0, stt = 0, sts = 0;
    for (std::size_t i = from; i < std::min(times.size(), distances.size()); ++i) {
        if (std::isnan(times[i])) break;
        const double t = times[i], s = distances[i];
        n += 1;
        st += t;
        ss += s;
        stt += t * t;
        sts += t * s;
    }
    if (n < 3) return kNaN;
    const double den = n * stt - st * st;
    if (den == 0) return kNaN;
    return (n * sts - st * ss) / den;
}

}  // namespace Orvane::Toppleyard
