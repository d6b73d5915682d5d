#include "playback/ChainSimulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/DominoPlacer.h"
#include "platform/physics/PhysicsScene.h"
#include "playback/BoardPhysics.h"

namespace Orvane::Toppleyard {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Calls visit(body, root) for every record of the board's track, in order, with the
// description of its domino's body standing at home (kinematic, posed in the world, user
// data the record's place + 1) and its root's pose. The poses come from the records and
// the board's pose alone, never from where the objects stand at the moment (a domino still
// dropping in, one on its way home), so the check and play capture the same track alike.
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
    const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    const std::uint32_t anyLayer = physics ? physics->layers.Find(any->layerName).value_or(0) : 0;
    // The dominoes share a layer or two: a name is looked up once while it repeats.
    std::string_view lastName = any->layerName;
    std::uint32_t lastLayer = anyLayer;
    auto layerOf = [&](const ty::RigidBody& rb) {
        if (rb.layerName.data() != lastName.data() && rb.layerName != lastName) {
            lastName = rb.layerName;
            lastLayer = physics ? physics->layers.Find(rb.layerName).value_or(0) : 0;
        }
        return lastLayer;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ty::Object* root = i < board.dominoObjects.size() ? board.dominoObjects[i] : nullptr;
        const ty::Pose rootPose{holder.TransformPoint(records[i].p),
                                holder.rotation() * records[i].r};
        const ty::RigidBody* rb =
            root ? root->GetComponentInChildren<ty::RigidBody>(true) : nullptr;
        ty::BoxBodyDesc body = (rb ? rb : any)->desc;
        body.layer = rb && physics ? layerOf(*rb) : anyLayer;
        body.kinematic = true;
        body.pose = {rootPose.position + ty::Rotate(rootPose.rotation, kDominoBodyHomePosition),
                     rootPose.rotation * home};
        body.userData = i + 1;
        visit(body, rootPose);
    }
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

    // The few static bodies among a board of dominoes: the cheap tests first, the walk up
    // the hierarchy for those that pass.
    for (const ty::Component* c : world.ComponentsOfExactType<ty::RigidBody>()) {
        const auto* rb = static_cast<const ty::RigidBody*>(c);
        if (!rb->isStatic || !rb->hasBody()) continue;
        if (c->object().destroyed() || !c->object().activeInHierarchy()) continue;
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

std::vector<ChainDomino> StandingDominoes(const DominoPlacer& board) {
    std::vector<ChainDomino> dominoes;
    dominoes.reserve(board.currentLayout.layout.size());
    ForEachStandingDomino(board, [&](const ty::BoxBodyDesc& body, ty::Pose root) {
        dominoes.push_back({body, root});
    });
    return dominoes;
}

std::vector<ty::PlacedBox> StandingDominoBoxes(const DominoPlacer& board) {
    std::vector<ty::PlacedBox> boxes;
    boxes.reserve(board.currentLayout.layout.size());
    ForEachStandingDomino(board, [&](const ty::BoxBodyDesc& body, ty::Pose) {
        boxes.push_back(ty::PlacedBoxOf(body));
    });
    return boxes;
}

ChainSimulation::ChainSimulation(ChainSetup setup, const ChainLimits& limits)
    : fall_(std::move(setup)), limits_(limits) {
    // Play knocks the first domino once the step after switching physics on has run.
    fall_.Knock(0);
}

ChainSimulation::~ChainSimulation() = default;

float ChainSimulation::Progress() const {
    if (fall_.dominoes() == 0) return 1;
    return static_cast<float>(fall_.toppled()) / static_cast<float>(fall_.dominoes());
}

bool ChainSimulation::Step() {
    if (finished_) return false;
    if (fall_.dominoes() == 0) {
        finished_ = true;
        return false;
    }
    if (!fall_.built()) {
        fall_.Build(kBodiesPerBuildStep);
        return true;
    }
    fall_.Step();
    finished_ = Ended();
    return !finished_;
}

bool ChainSimulation::Ended() const {
    if (fall_.toppled() >= dominoes()) return true;
    const double step = fall_.setup().fixedStep;
    const double now = fall_.simulatedSeconds();
    const double lastTopple = static_cast<double>(fall_.lastToppleStep()) * step;
    if (now - lastTopple >= static_cast<double>(limits_.stallSeconds)) return true;
    return limits_.maxSimulatedSeconds > 0 &&
           now >= static_cast<double>(limits_.maxSimulatedSeconds);
}

ChainResult ChainSimulation::Result() const {
    const ChainSetup& setup = fall_.setup();
    ChainResult r;
    r.dominoes = dominoes();
    r.toppled = fall_.toppled();
    r.simulatedSeconds = finished_ ? ReportedSeconds(fall_, limits_) : fall_.simulatedSeconds();
    r.lastToppleSeconds =
        static_cast<double>(fall_.lastToppleStep()) * static_cast<double>(setup.fixedStep);
    r.physicsSteps = fall_.steps();
    r.mostContactPairs = fall_.mostContactPairs();
    r.mostActiveBodies = fall_.mostActiveBodies();
    r.overlapping = fall_.overlaps().overlapping;
    r.leftOut = fall_.overlaps().leftOutCount;
    r.toppleSteps = fall_.toppleSteps();
    r.freezeSteps = fall_.freezeSteps();
    r.toppleTimes.reserve(r.toppleSteps.size());
    for (std::int64_t s : r.toppleSteps) {
        r.toppleTimes.push_back(s == ChainPhysics::kNever
                                    ? kNaN
                                    : static_cast<double>(s) *
                                          static_cast<double>(setup.fixedStep));
    }
    r.wave = FitWave(fall_.wave(), r.toppleTimes, limits_.waveFrom);
    r.waveSpeed = r.wave.speed;
    r.stalled = r.toppled < r.dominoes;
    if (r.stalled && r.wave.stall < setup.dominoes.size()) {
        r.stallIndex = static_cast<int32_t>(r.wave.stall);
        r.stallPosition = setup.dominoes[r.wave.stall].root.position;
    }
    return r;
}

double ReportedSeconds(const ChainPhysics& fall, const ChainLimits& limits) {
    const double step = fall.setup().fixedStep;
    const double now = fall.simulatedSeconds();
    const double lastTopple = static_cast<double>(fall.lastToppleStep()) * step;
    const bool cut = limits.maxSimulatedSeconds > 0 &&
                     now >= static_cast<double>(limits.maxSimulatedSeconds) &&
                     now - lastTopple < static_cast<double>(limits.stallSeconds) &&
                     fall.toppled() < static_cast<int32_t>(fall.dominoes());
    return cut ? now : lastTopple;
}

}  // namespace Orvane::Toppleyard
