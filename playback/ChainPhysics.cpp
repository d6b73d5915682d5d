#include "playback/ChainPhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/PortableMath.h"
#include "playback/BoardPhysics.h"

namespace Orvane::Toppleyard {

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

bool TiltedPastEdge(ty::Quat body, ty::Quat root, Vec3 halfExtents) {
    // The plumb line through the box's centre, in the box's own axes: where it
    // meets the plane of the base face (z = -halfExtents.z) lies outside the
    // face once the centre of mass has passed an edge of it.
    const Vec3 down = ty::Rotate(Conjugate(body), ty::Rotate(root, -Vec3::Up()));
    if (down.z >= 0) return true;  // turned a quarter or more
    return std::abs(down.x) * halfExtents.z > halfExtents.x * -down.z ||
           std::abs(down.y) * halfExtents.z > halfExtents.y * -down.z;
}

ChainPhysics::ChainPhysics(ChainSetup setup)
    : setup_(std::move(setup)), world_(std::make_unique<ty::PhysicsWorld>(setup_.settings)) {
    toppleSteps_.assign(setup_.dominoes.size(), kNever);
    freezeSteps_.assign(setup_.dominoes.size(), kNever);
    std::vector<Vec3> roots;
    roots.reserve(setup_.dominoes.size());
    for (const ChainDomino& d : setup_.dominoes) roots.push_back(d.root.position);
    // A domino reaches about its height; twice that is near enough to be knocked by it.
    const float reach = setup_.dominoes.empty() ? 0 : 4 * setup_.dominoes[0].body.halfExtents.z;
    wave_.Reset(std::move(roots), reach);
    restLookEvery_ =
        static_cast<std::uint64_t>(std::max(1L, std::lround(kRestLookSeconds / setup_.fixedStep)));
}

ChainPhysics::~ChainPhysics() = default;

bool ChainPhysics::Build(std::size_t budget) {
    if (built_) return true;
    if (bodies_.empty()) {
        for (const ty::BoxBodyDesc& s : setup_.statics) world_->CreateBox(s);
        overlaps_ = FindDominoOverlaps(setup_.dominoes);
        bodies_.reserve(setup_.dominoes.size());
    }
    // As a board is built: the bodies are made kinematic, then switched all
    // to dynamic, asleep until something reaches them. A domino left out gets
    // no body and costs no share of a step.
    const std::size_t n = setup_.dominoes.size();
    while (budget > 0 && bodies_.size() < n) {
        const std::size_t i = bodies_.size();
        if (overlaps_.leftOut[i]) {
            bodies_.emplace_back();
            continue;
        }
        ty::BoxBodyDesc body = setup_.dominoes[i].body;
        body.kinematic = true;
        bodies_.push_back(world_->CreateBox(body));
        --budget;
    }
    while (budget > 0 && switched_ < bodies_.size()) {
        const ty::BodyHandle h = bodies_[switched_++];
        if (!h.valid()) continue;
        world_->SetKinematic(h, false);
        --budget;
    }
    built_ = switched_ == n;
    return built_;
}

void ChainPhysics::Knock(std::size_t i) {
    if (i < dominoes()) knocks_.push_back(i);
}

void ChainPhysics::TrackMoved(bool on) {
    trackMoved_ = on;
    moved_.assign(on ? dominoes() : 0, 0);
    movedList_.clear();
    carryAwake_ = on;
}

double ChainPhysics::simulatedSeconds() const {
    return static_cast<double>(steps_) * static_cast<double>(setup_.fixedStep);
}

void ChainPhysics::Step() {
    // A body awake coming into the step moves in it, even if it falls asleep
    // at its end.
    if (trackMoved_ && carryAwake_) MarkMoved(awake_);
    carryAwake_ = false;
    toppledInStep_.clear();
    frozenInStep_.clear();
    world_->Step(setup_.fixedStep);
    ++steps_;
    for (std::size_t i : knocks_) {
        if (i < bodies_.size()) world_->ApplyImpulseLocal(bodies_[i], setup_.knockImpulse);
    }
    knocks_.clear();
    mostContactPairs_ = std::max(mostContactPairs_, world_->ContactPairCount());
    mostActiveBodies_ = std::max(mostActiveBodies_, world_->ActiveBodyCount());
    awake_ = world_->AwakeBodies();
    Sample();
    wave_.Follow(*this);
    if (trackMoved_) MarkMoved(awake_);
    if (steps_ % restLookEvery_ == 0) FreezeResting();
}

std::size_t ChainPhysics::DominoOf(ty::BodyHandle h) const {
    const std::uint64_t user = world_->UserData(h);
    if (user == 0 || user > dominoes()) return ChainContact::kNoDomino;
    return static_cast<std::size_t>(user - 1);
}

void ChainPhysics::Sample() {
    for (ty::BodyHandle h : awake_) {
        const std::size_t i = DominoOf(h);
        if (i == ChainContact::kNoDomino || toppleSteps_[i] != kNever) continue;
        const ChainDomino& d = setup_.dominoes[i];
        if (TiltedPastEdge(world_->GetPose(h).rotation, d.root.rotation, d.body.halfExtents)) {
            toppleSteps_[i] = static_cast<std::int64_t>(steps_);
            lastToppleStep_ = steps_;
            ++toppled_;
            unfrozen_.push_back(i);
            toppledInStep_.push_back(i);
        }
    }
}

void ChainPhysics::FreezeResting() {
    auto resting = [this](std::size_t i) {
        const ty::BodyHandle h = bodies_[i];
        if (Length(world_->GetVelocity(h)) < kRestSpeed &&
            Length(world_->GetAngularVelocity(h)) < kRestAngularSpeed) {
            world_->SetKinematic(h, true);
            freezeSteps_[i] = static_cast<std::int64_t>(steps_);
            frozenInStep_.push_back(i);
            return true;
        }
        return false;
    };
    unfrozen_.erase(std::remove_if(unfrozen_.begin(), unfrozen_.end(), resting), unfrozen_.end());
}

void ChainPhysics::MarkMoved(std::span<const ty::BodyHandle> bodies) {
    for (ty::BodyHandle h : bodies) {
        const std::size_t i = DominoOf(h);
        if (i == ChainContact::kNoDomino || moved_[i]) continue;
        moved_[i] = 1;
        movedList_.push_back(i);
    }
}

void ChainPhysics::TakeMoved(std::vector<std::size_t>& out) {
    out.swap(movedList_);
    movedList_.clear();
    for (std::size_t i : out) moved_[i] = 0;
    carryAwake_ = trackMoved_;
}

std::vector<ChainContact> ChainPhysics::ContactsBegun() const {
    std::vector<ChainContact> out;
    out.reserve(world_->ContactsBegun().size());
    for (const ty::ContactBegin& c : world_->ContactsBegun())
        out.push_back({DominoOf(c.a), DominoOf(c.b), c.relativeSpeed});
    return out;
}

bool ChainPhysics::HasBody(std::size_t i) const {
    return i < bodies_.size() && world_->IsAlive(bodies_[i]);
}

bool ChainPhysics::IsDynamic(std::size_t i) const {
    return i < bodies_.size() && world_->IsDynamic(bodies_[i]);
}

ty::Pose ChainPhysics::BodyPose(std::size_t i) const {
    return i < bodies_.size() ? world_->GetPose(bodies_[i]) : ty::Pose{};
}

ty::Vec3 ChainPhysics::Velocity(std::size_t i) const {
    return i < bodies_.size() ? world_->GetVelocity(bodies_[i]) : ty::Vec3{};
}

ty::Vec3 ChainPhysics::AngularVelocity(std::size_t i) const {
    return i < bodies_.size() ? world_->GetAngularVelocity(bodies_[i]) : ty::Vec3{};
}

}  // namespace Orvane::Toppleyard
