#pragma once
// The fall of a track worked out ahead of play: the board captured as play
// would knock it (CaptureChainSetup) and its fall (ChainPhysics, the one play
// steps too) run from the knock of the first domino until every domino has
// toppled or the chain has stalled. `toppleyard simulate` and the "will it
// fall?" check both run it; what it finds is what play does, domino for domino
// and step for step. It shares nothing with the game's world, so it may be
// stepped on another thread while the game goes on.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/BackgroundWork.h"
#include "platform/Math.h"
#include "platform/physics/Interpenetration.h"
#include "platform/physics/PhysicsWorld.h"
#include "playback/ChainPhysics.h"

namespace Orvane::Toppleyard {

class DominoPlacer;

// When a run ends besides every domino having toppled.
struct ChainLimits {
    float stallSeconds = 3.0f;      // simulated seconds without a new topple
    float maxSimulatedSeconds = 0;  // 0: no limit beyond the stall
    std::size_t waveFrom = 30;      // the wave speed is fitted from this domino on
};

struct ChainResult {
    int32_t dominoes = 0;
    int32_t toppled = 0;  // dominoes that toppled (TiltedPastEdge)
    // From the knock to the last topple; to the time limit for a run cut short by it.
    double simulatedSeconds = 0;
    double lastToppleSeconds = 0;    // when the last domino that toppled did, after the knock
    std::uint64_t physicsSteps = 0;  // every step run, the wait for the stall's too
    int32_t mostContactPairs = 0;    // the most pairs of moving bodies in one step
    int32_t mostActiveBodies = 0;    // the most moving bodies simulated in one step
    int32_t overlapping = 0;         // dominoes standing inside another (FindDominoOverlaps)
    int32_t leftOut = 0;             // of them, those left out of the fall
    // m/s along the wave's longest path from its domino `waveFrom` on (FitWave); NaN when
    // `wave.problem` says why it was not measured. Never negative.
    double waveSpeed = 0;
    WaveFit wave;
    bool stalled = false;     // not every domino toppled
    int32_t stallIndex = -1;  // the domino where the wave stopped (WaveFit::stall)
    ty::Vec3 stallPosition;   // its root's world position when the copy was made
    // Per domino: seconds after the knock (NaN if standing), and the step after which it
    // toppled and froze (ChainPhysics::kNever if it did not).
    std::vector<double> toppleTimes;
    std::vector<std::int64_t> toppleSteps;
    std::vector<std::int64_t> freezeSteps;
};

// Every record of the board's track as its domino stands at home, in track
// order: the body's description (kinematic, posed in the world from the
// record and the board's pose, user data the record's place + 1) and the
// root's pose. Empty when the board has made no domino object yet.
std::vector<ChainDomino> StandingDominoes(const DominoPlacer& board);
// The same dominoes' bodies as boxes only.
std::vector<ty::PlacedBox> StandingDominoBoxes(const DominoPlacer& board);

// The board as play knocks it: its dominoes standing at home, the physics
// scene's settings and step, every static collider of the world and the
// board's knock. Empty dominoes when the board has none or the world no
// physics.
ChainSetup CaptureChainSetup(const DominoPlacer& board);

// A fall run to its end (ChainLimits) from the knock of the first domino, a
// step at a time: the check's work and `simulate`'s.
class ChainSimulation : public ty::SteppedWork {
public:
    // Making and switching bodies is cut into steps of this many, so that a
    // long track run in frame slices does not stall the frames it starts in.
    static constexpr std::size_t kBodiesPerBuildStep = 100;

    // Makes the world (on the caller's thread: Bullet keeps one of its
    // settings process-wide); the bodies are made by the first steps.
    ChainSimulation(ChainSetup setup, const ChainLimits& limits);
    ~ChainSimulation() override;

    // One step of the run: the first ones make the bodies and switch physics
    // on, kBodiesPerBuildStep at a time; then one physics step each (the knock
    // follows the first, as in play). False once the run has ended.
    bool Step() override;
    // Toppled share of the dominoes.
    float Progress() const override;

    bool finished() const { return finished_; }
    int32_t toppled() const { return fall_.toppled(); }
    int32_t dominoes() const { return static_cast<int32_t>(fall_.dominoes()); }
    double simulatedSeconds() const { return fall_.simulatedSeconds(); }
    const ChainPhysics& fall() const { return fall_; }
    // The run so far; complete once finished.
    ChainResult Result() const;

private:
    bool Ended() const;

    ChainPhysics fall_;
    ChainLimits limits_;
    bool finished_ = false;
};

// The simulated seconds a run reports: to its last topple when it stalled or every domino
// fell, to the time it ran when a time limit cut it short.
double ReportedSeconds(const ChainPhysics& fall, const ChainLimits& limits);

}  // namespace Orvane::Toppleyard
