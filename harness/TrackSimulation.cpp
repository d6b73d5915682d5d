#include "harness/TrackSimulation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "board/DominoPlacer.h"
#include "model/LayoutText.h"
#include "model/Patterns.h"
#include "platform/ar/SimulatedAr.h"
#include "platform/physics/PhysicsScene.h"
#include "scene/DominoPhysics.h"
#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seconds after the knock of each domino's topple step; NaN for one standing.
std::vector<double> ToppleTimes(const std::vector<std::int64_t>& steps, double fixedStep) {
    std::vector<double> times;
    times.reserve(steps.size());
    for (std::int64_t s : steps)
        times.push_back(s == ChainPhysics::kNever ? kNaN : static_cast<double>(s) * fixedStep);
    return times;
}

}  // namespace

// Lays the dominoes along z, all with the same rotation: with spacing 0.03 and startZ 0, the third
// stands at z 0.06. cI runs from 0 to 11 and starts again, and a count of zero or less gives an
// empty layout.
DominoLayout StraightTrack(int32_t count, float spacing, float startZ) {
    DominoLayout layout;
    for (int32_t i = 0; i < count; ++i) {
        Domino d;
        d.cI = i % 12;
        d.p = {0, 0, startZ + spacing * static_cast<float>(i)};
        d.r = Quat::Identity();
        layout.layout.push_back(d);
    }
    return layout;
}

DominoLayout SerpentineTrack(int32_t count, float spacing) {
    constexpr float kTurnRadius = 0.15f;
    // Rows as long as the field is wide: the path's length over the rows' pitch.
    const float path = spacing * static_cast<float>(count);
    // Rows lie two turn radii, 0.3, apart, so a row of length L takes path / L rows and a width of
    // 0.3 * path / L; setting that equal to L gives the root. For 1000 dominoes at 0.03 the path
    // is 30 and the row is 3, making ten rows 3 wide. Short paths are held to rows of 0.5.
    const float row = std::max(0.5f, std::sqrt(path * 2 * kTurnRadius));
    DominoLayout layout;
    Domino record;
    layout.layout = SerpentineRecords(count, spacing, row, kTurnRadius, record);
    float width = 0;
    for (const Domino& d : layout.layout) width = std::max(width, d.p.x);
    // Subtracted from every position to bring the track about the origin, so that a large track
    // spreads to both sides of it.
    const Vec3 centre{0.5f * width, 0, 0.5f * row + spacing};
    for (std::size_t i = 0; i < layout.layout.size(); ++i) {
        layout.layout[i].p = layout.layout[i].p - centre;
        layout.layout[i].cI = static_cast<int32_t>(i % 12);
    }
    return layout;
}

void PlaceTrackOnBoard(Game& game, DominoLayout layout) {
    SceneController& hub = game.controller();
    // No floor to scan for: the board is set down at once.
    hub.StopAllSequences();
    // Cleared by hand because the sequences that were running have just been stopped.
    hub.waitingForPoint = false;
    // Nor a room to watch: the simulated AR session's plane detection would
    // only cost time every frame.
    if (game.content().ar) game.content().ar->SetEnabled(false);
    if (hub.sceneHolder) hub.sceneHolder->SetPositionAndRotation({0, 0, 0}, Quat::Identity());
    // Without a placer nothing is placed, though the changes above have already been made.
    if (!hub.placer) return;
    hub.placer->ClearObjects();
    // A layout may arrive with its dominoes marked as placed. The marks are cleared and the layout
    // handed over before FinishMovingScene, which needs the new currentLayout in position.
    for (Domino& d : layout.layout) d.isPlaced = false;
    hub.placer->currentLayout = std::move(layout);
    hub.placer->FinishMovingScene();
}

// Destroys the furniture if there is any, but keeps the floor object, since the track still needs
// something to stand on.
void RemoveRoom(Game& game) {
    if (ty::Object* furniture = game.world().FindObject("Furniture"))
        game.world().Destroy(furniture);
    UnboundFloor(game);
}

// A half space has no edge, so a track longer than the room does not run off the floor. Does
// nothing when the floor or its body is missing.
void UnboundFloor(Game& game) {
    if (ty::Object* floor = game.world().FindObject(game.content().room.floorName)) {
        if (auto* rb = floor->GetComponent<ty::RigidBody>()) {
            rb->desc.halfSpace = true;
            // A body takes its shape when it is made.
            rb->SetEnabled(false);
            rb->SetEnabled(true);
        }
    }
}

// Changes bodies that already exist, so it must be called after the dominoes are placed; those
// placed later keep their usual friction. The negated test also turns away NaN.
void ApplyPairFriction(Game& game, float pairFriction) {
    DominoPlacer* board = game.controller().placer;
    if (!board || !(pairFriction > 0)) return;
    // The friction of a pair is taken as the product of its two surfaces, so each domino gets the
    // square root: a requested 0.25 gives 0.5 on each, and 0.5 * 0.5 is 0.25 again.
    const float domino = std::sqrt(pairFriction);
    const float floorPair = kDominoPhysics.dominoFriction * kDominoPhysics.floorFriction;
    // A body takes its surface when it is made: remake each one.
    auto remake = [](ty::RigidBody* rb, float friction) {
        rb->desc.friction = friction;
        rb->SetEnabled(false);
        rb->SetEnabled(true);
    };
    for (ty::Object* o : board->dominoObjects) {
        if (auto* rb = o->GetComponentInChildren<ty::RigidBody>()) remake(rb, domino);
    }
    if (ty::Object* floor = game.world().FindObject(game.content().room.floorName)) {
        // Dividing by the new domino friction keeps the product of domino and floor as it was, so
        // only contact between dominoes changes.
        if (auto* rb = floor->GetComponent<ty::RigidBody>()) remake(rb, floorPair / domino);
    }
}

ChainReport RunChain(Game& game, const ChainOptions& options) {
    ChainReport report;
    ty::World& world = game.world();
    SceneController& hub = game.controller();
    DominoPlacer* board = hub.placer;
    if (!board) return report;

    world.time().fixedDelta = 1.0f / static_cast<float>(std::max(1, options.stepsPerSecond));
    // One frame of game time must never be cut short by the step limit.
    world.time().maxStepsPerFrame =
        std::max(world.time().maxStepsPerFrame,
                 static_cast<int>(std::ceil(options.frameSeconds / world.time().fixedDelta)) + 2);
    hub.currentTimeScale = 1;
    hub.scenePaused = false;
    world.time().timeScale = 1;

    report.dominoes = static_cast<int32_t>(board->dominoObjects.size());
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    const std::uint64_t framesStart = world.time().frame;
    auto frame = [&]() {
        const auto t0 = Clock::now();
        game.Frame(options.frameSeconds);
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        report.longestFrameSeconds = std::max(report.longestFrameSeconds, took);
        const ChainPhysics* fall = board->Fall();
        if (options.progress) options.progress(fall ? fall->toppled() : 0, report.dominoes);
    };

    // Play's own fall, from the knock; the count of the board's watches follows it.
    board->Knock(nullptr);
    const ChainPhysics* fall = board->Fall();
    const double step = world.time().fixedDelta;
    const auto stopped = [&] { return report.stopped = options.stop && options.stop(); };
    while (fall && fall->toppled() < report.dominoes && !stopped()) {
        frame();
        fall = board->Fall();
        if (!fall) break;
        const double now = fall->simulatedSeconds();
        const double lastTopple = static_cast<double>(fall->lastToppleStep()) * step;
        if (now - lastTopple >= options.stallSeconds) break;
        if (options.maxSimulatedSeconds > 0 && now >= options.maxSimulatedSeconds) break;
    }
    // The dominoes' own watches look once a real second.
    const double settleUntil = world.time().realTime + options.settleSeconds;
    while (fall && board->toppledCount < fall->toppled() && world.time().realTime < settleUntil &&
           !stopped()) {
        frame();
        fall = board->Fall();
    }

    report.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    report.frames = world.time().frame - framesStart;
    report.overlapping = board->OverlappingAtKnock();
    report.leftOut = board->LeftOutDominoes();
    report.reported = board->toppledCount;
    if (fall) {
        ChainLimits limits;
        limits.stallSeconds = options.stallSeconds;
        limits.maxSimulatedSeconds = options.maxSimulatedSeconds;
        report.simulatedSeconds = ReportedSeconds(*fall, limits);
        report.physicsSteps = fall->steps();
        report.toppled = fall->toppled();
        report.mostContactPairs = fall->mostContactPairs();
        report.mostActiveBodies = fall->mostActiveBodies();
        report.toppleSteps = fall->toppleSteps();
        report.freezeSteps = fall->freezeSteps();
    } else {
        report.toppleSteps.assign(board->dominoObjects.size(), ChainPhysics::kNever);
        report.freezeSteps = report.toppleSteps;
    }
    report.toppleTimes = ToppleTimes(report.toppleSteps, step);
    report.realTimeFactor = report.wallSeconds > 0 ? static_cast<double>(report.physicsSteps) *
                                                         step / report.wallSeconds
                                                   : 0;
    report.percent = report.dominoes > 0 ? 100.0f * static_cast<float>(report.toppled) /
                                               static_cast<float>(report.dominoes)
                                         : 0;

    report.stalled = report.toppled < report.dominoes;
    if (fall) report.wave = FitWave(fall->wave(), report.toppleTimes, options.waveFrom);
    report.waveSpeed = fall ? report.wave.speed : kNaN;
    if (report.stalled) {
        const std::size_t at = fall ? report.wave.stall : 0;
        if (at < board->dominoObjects.size()) {
            report.stallIndex = static_cast<int32_t>(at);
            report.stallPosition = board->dominoObjects[at]->position();
        }
    }
    return report;
}

namespace {

// Steps the copy a frame of game time at a time, as a game's frame loop would,
// and reports on it as RunChain reports on play.
ChainReport RunCopy(ChainSetup setup, const ChainOptions& options) {
    ChainLimits limits;
    limits.stallSeconds = options.stallSeconds;
    limits.maxSimulatedSeconds = options.maxSimulatedSeconds;
    limits.waveFrom = options.waveFrom;
    const double fixedStep = setup.fixedStep;
    ChainSimulation sim(std::move(setup), limits);

    ChainReport report;
    report.dominoes = sim.dominoes();
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    double frameEnd = 0;
    bool more = true;
    while (more && !(report.stopped = options.stop && options.stop())) {
        const auto t0 = Clock::now();
        frameEnd += static_cast<double>(options.frameSeconds);
        while (more && sim.simulatedSeconds() + fixedStep * 0.5 < frameEnd) more = sim.Step();
        ++report.frames;
        const double took = std::chrono::duration<double>(Clock::now() - t0).count();
        report.longestFrameSeconds = std::max(report.longestFrameSeconds, took);
        if (options.progress) options.progress(sim.toppled(), report.dominoes);
    }
    report.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();

    const ChainResult r = sim.Result();
    report.toppled = r.toppled;
    // The board counts the topples of the fall.
    report.reported = r.toppled;
    report.percent = r.dominoes > 0
                         ? 100.0f * static_cast<float>(r.toppled) / static_cast<float>(r.dominoes)
                         : 0;
    report.simulatedSeconds = r.simulatedSeconds;
    report.realTimeFactor = report.wallSeconds > 0 ? static_cast<double>(r.physicsSteps) *
                                                         fixedStep / report.wallSeconds
                                                   : 0;
    report.waveSpeed = r.waveSpeed;
    report.wave = r.wave;
    report.stalled = r.stalled;
    report.stallIndex = r.stallIndex;
    report.stallPosition = r.stallPosition;
    report.physicsSteps = r.physicsSteps;
    report.mostContactPairs = r.mostContactPairs;
    report.mostActiveBodies = r.mostActiveBodies;
    report.overlapping = r.overlapping;
    report.leftOut = r.leftOut;
    report.toppleTimes = r.toppleTimes;
    report.toppleSteps = r.toppleSteps;
    report.freezeSteps = r.freezeSteps;
    const ChainPhysics& fall = sim.fall();
    report.finalPoses.reserve(fall.dominoes());
    for (std::size_t i = 0; i < fall.dominoes(); ++i) {
        report.finalPoses.push_back(fall.HasBody(i) ? std::optional(fall.BodyPose(i))
                                                    : std::nullopt);
    }
    return report;
}

}  // namespace

TrackSimulation SimulateLayout(const DominoLayout& layout, const ChainOptions& options) {
    TrackSimulation out;
    if (layout.layout.empty()) {
        out.error = "the track holds no domino";
        return out;
    }
    // No data folder: nothing is read or written, so nothing is left behind
    // whichever way the run ends.
    GameOptions go;
    go.synthesizeSounds = false;
    go.echoLog = false;
    go.randomSeed = 1;
    ChainSetup setup;
    {
        Game game(go);
        game.Frame(options.frameSeconds);
        if (!options.room) RemoveRoom(game);
        PlaceTrackOnBoard(game, layout);
        if (options.pairFriction > 0) ApplyPairFriction(game, options.pairFriction);
        game.Frame(options.frameSeconds);
        game.world().time().fixedDelta =
            1.0f / static_cast<float>(std::max(1, options.stepsPerSecond));
        if (DominoPlacer* board = game.controller().placer) setup = CaptureChainSetup(*board);
    }
    if (setup.dominoes.empty()) {
        out.error = "the board could not be set up";
        return out;
    }
    out.report = RunCopy(std::move(setup), options);
    out.ok = true;
    return out;
}

TrackSimulation SimulateTrackFile(const std::string& path, const ChainOptions& options) {
    TrackSimulation out;
    auto file = ReadTrackFile(path);
    if (!file) {
        out.error = file.error();
        return out;
    }
    auto read = ReadLayoutText(file.value());
    if (!read) {
        out.error = path + " is not a track file: " + read.error().message;
        return out;
    }
    out = SimulateLayout(read.value(), options);
    if (!out.ok) out.error = path + ": " + out.error;
    return out;
}

}  // namespace Orvane::Toppleyard
