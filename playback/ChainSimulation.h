#pragma once
// The fall of a track worked out ahead of play, on a physics world of its own:
// the board's dominoes and the room's static colliders copied with the
// settings, the step, the bodies and the knock that play uses, then stepped
// from the knock until every domino has toppled or the chain has stalled.
// `toppleyard simulate` and the "will it fall?" check both run it.
//
// A domino has toppled when its body tilts past 45 degrees from its root's up
// axis; a toppled domino that has come to rest is frozen, as play freezes it.
// A domino that stands inside one before it takes no part (FindDominoOverlaps),
// as in play.
// The copy shares nothing with the game's world, so it may be stepped on
// another thread while the game goes on.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/BackgroundWork.h"
#include "platform/Math.h"
#include "platform/physics/Interpenetration.h"
#include "platform/physics/PhysicsWorld.h"

namespace Orvane::Toppleyard {

class DominoPlacer;

// One domino of the copy: its body (standing, pose in the world) and its root.
struct ChainDomino {
    ty::BoxBodyDesc body;
    ty::Pose root;
};

// Everything the copy is made of.
struct ChainSetup {
    ty::PhysicsSettings settings;
    float fixedStep = 1.0f / 240.0f;
    std::vector<ty::BoxBodyDesc> statics;  // the floor and the furniture, as they are made
    std::vector<ChainDomino> dominoes;     // in track order; the first is knocked
    ty::Vec3 knockImpulse;                 // in the first body's own axes
};

// When a run ends besides every domino having toppled.
struct ChainLimits {
    float stallSeconds = 3.0f;      // simulated seconds without a new topple
    float maxSimulatedSeconds = 0;  // 0: no limit beyond the stall
    std::size_t waveFrom = 30;      // the wave speed is fitted from this domino on
};

struct ChainResult {
    int32_t dominoes = 0;
    int32_t toppled = 0;           // dominoes whose tilt passed 45 degrees
    int32_t boardCount = 0;        // dominoes the board's own rule sees fallen at the end
    double simulatedSeconds = 0;   // from the knock on
    double lastToppleSeconds = 0;  // when the last domino that toppled did, after the knock
    std::uint64_t physicsSteps = 0;
    int32_t mostContactPairs = 0;  // the most pairs of moving bodies in one step
    int32_t mostActiveBodies = 0;  // the most moving bodies simulated in one step
    int32_t overlapping = 0;       // dominoes standing inside another (FindDominoOverlaps)
    int32_t leftOut = 0;           // of them, those left out of the fall
    double waveSpeed = 0;     // m/s along the track from domino `waveFrom` on; NaN if too short
    bool stalled = false;     // some domino never toppled
    int32_t stallIndex = -1;  // the first domino (track order) that stayed standing
    ty::Vec3 stallPosition;   // its root's world position when the copy was made
    std::vector<double> toppleTimes;  // per domino, seconds after the knock; NaN if standing
};

// The dominoes of a track that stand inside one another where they stand at
// home, their bodies' boxes reaching into each other by more than
// kOverlapDepthMetres. Such a pile would cost the physics more with every
// domino in it (each pair a contact to solve; a thousand at one spot made half
// a million), so, first to last along the track, a domino that stands inside
// one before it that takes part is left out of the fall: it gets no body and
// stands where it was placed, and the dominoes that take part stand clear of
// one another. The first domino always takes part. Play, the check, simulate
// and the replay leave out the same dominoes.
struct DominoOverlaps {
    int32_t overlapping = 0;            // dominoes inside another one
    int32_t leftOutCount = 0;           // of them, those left out
    std::vector<std::uint8_t> leftOut;  // per domino in track order
};
// Of the boxes of the dominoes' bodies standing at home, in track order.
DominoOverlaps FindDominoOverlaps(std::span<const ty::PlacedBox> standingBodies);
DominoOverlaps FindDominoOverlaps(std::span<const ChainDomino> dominoes);

// Every record of the board's track as its domino stands at home, in track
// order: the body's description (kinematic, posed in the world, user data the
// record's place + 1) and the root's pose. Empty when the board has made no
// domino object yet.
std::vector<ChainDomino> StandingDominoes(const DominoPlacer& board);
// The same dominoes' bodies as boxes only.
std::vector<ty::PlacedBox> StandingDominoBoxes(const DominoPlacer& board);

// The board as play would knock it now: its dominoes standing at home, the
// physics scene's settings and step, every static collider of the world and
// the board's knock. Empty dominoes when the board has none or the world no
// physics.
ChainSetup CaptureChainSetup(const DominoPlacer& board);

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
    int32_t toppled() const { return toppled_; }
    int32_t dominoes() const { return static_cast<int32_t>(setup_.dominoes.size()); }
    double simulatedSeconds() const;
    // The run so far; complete once finished.
    ChainResult Result() const;

private:
    // Makes and switches the next bodies; true once all are done.
    bool Build();
    void Sample(double now);
    void FreezeResting();
    bool Ended(double now) const;

    ChainSetup setup_;
    ChainLimits limits_;
    std::unique_ptr<ty::PhysicsWorld> world_;
    std::vector<ty::BodyHandle> bodies_;  // invalid for the dominoes left out
    DominoOverlaps overlaps_;
    std::vector<double> times_;
    std::vector<std::uint8_t> frozen_;
    std::vector<std::size_t> unfrozen_;  // toppled dominoes not frozen yet
    std::uint64_t steps_ = 0;
    int32_t mostContactPairs_ = 0;
    int32_t mostActiveBodies_ = 0;
    int freezeEvery_ = 1;  // steps between two looks for resting dominoes
    int32_t toppled_ = 0;
    double lastTopple_ = 0;
    std::size_t switched_ = 0;  // bodies switched to dynamic so far
    bool built_ = false;
    bool finished_ = false;
};

// Whether a body turned by `body` has tilted past 45 degrees from the up axis
// of its root, turned by `root`: the topple of the copy and of the play
// measurements.
bool TiltedPastTopple(ty::Quat body, ty::Quat root);

// Least-squares slope of path distance over time, from `from` on, stopping at
// the first NaN time; NaN with fewer than 3 points.
double FitWaveSpeed(const std::vector<double>& times, const std::vector<double>& distances,
                    std::size_t from);

}  // namespace Orvane::Toppleyard
