#pragma once
// Knocking a whole track headless and measuring the chain: how many dominoes
// toppled, how fast the wave ran, where it stalled, and how much faster than
// real time it was simulated. A track file or layout is laid out on the board
// of a headless game and its fall worked out ahead of play (playback/
// ChainSimulation, which the game's "will it fall?" check runs too); RunChain
// instead knocks the board of a running game and measures play itself, which
// runs the same fall (playback/ChainPhysics) with the game's physics steps.
// Used by `toppleyard simulate`, the benchmarks and the tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/Game.h"
#include "model/DominoLayout.h"
#include "playback/ChainSimulation.h"

namespace Orvane::Toppleyard {

struct ChainOptions {
    float frameSeconds = 1.0f / 60.0f;  // real time of one frame
    int stepsPerSecond = 240;           // physics steps per game second
    float stallSeconds = 3.0f;          // simulated seconds without a new topple that end the run
    float maxSimulatedSeconds = 0;      // 0: no limit beyond the stall
    float settleSeconds = 1.5f;         // RunChain: real seconds granted for the watches to report
    std::size_t waveFrom = 30;          // the wave speed is fitted from this domino on
    float pairFriction = 0;             // domino-domino friction for SimulateLayout; 0: as tuned
    // SimulateLayout: the game's room (its floor and furniture) around the track; otherwise
    // the track stands alone on a floor without edges (RemoveRoom).
    bool room = false;
    // Called after each frame with the toppled count and the domino count.
    std::function<void(int32_t toppled, int32_t total)> progress;
    // Asked before each frame; true ends the run there, unfinished (ChainReport::stopped): a
    // command line's Ctrl-C.
    std::function<bool()> stop;
};

struct ChainReport {
    int32_t dominoes = 0;
    int32_t toppled = 0;          // dominoes that toppled (TiltedPastEdge)
    int32_t reported = 0;         // topples the board counts (its watches; the copy: its fall's)
    float percent = 0;            // toppled / dominoes * 100
    double simulatedSeconds = 0;  // from the knock to the last topple (ReportedSeconds)
    double wallSeconds = 0;       // wall-clock time of the run
    double realTimeFactor = 0;  // seconds of every step run (the stall's wait too) per wall second
    // m/s along the wave's longest path from its domino `waveFrom` on; NaN when `wave.problem`
    // says why it was not measured.
    double waveSpeed = 0;
    WaveFit wave;
    bool stalled = false;          // not every domino toppled
    bool stopped = false;          // ChainOptions::stop ended the run before its end
    int32_t stallIndex = -1;       // the domino where the wave stopped (WaveFit::stall)
    Vec3 stallPosition;            // its world position
    int32_t overlapping = 0;       // dominoes standing inside another one when knocked
    int32_t leftOut = 0;           // of them, those left out of the fall (FindDominoOverlaps)
    int32_t mostContactPairs = 0;  // the most pairs of moving bodies in one step
    int32_t mostActiveBodies = 0;  // the most moving bodies simulated in one step
    std::uint64_t frames = 0;
    std::uint64_t physicsSteps = 0;
    double longestFrameSeconds = 0;
    std::vector<double> toppleTimes;  // per domino, seconds after the knock; NaN if standing
    // Per domino, the step of the fall after which it toppled, and froze (ChainPhysics::kNever
    // if it did not).
    std::vector<std::int64_t> toppleSteps;
    std::vector<std::int64_t> freezeSteps;
    // Per domino, its body's pose when the run ended; none for a domino without a body.
    std::vector<std::optional<ty::Pose>> finalPoses;
};

// Puts `layout` on the board of a game that has run its first frame, as a
// finished scene move does: the board at the world origin, every domino spawned
// at once. The start-up sequence (scanning, the first scene move) is ended.
void PlaceTrackOnBoard(Game& game, DominoLayout layout);

// Makes the floor of a game that has run its first frame the half-space under its top
// face, so that a track reaching any distance from the board's origin never runs off an
// edge. The furniture stays.
void UnboundFloor(Game& game);

// Takes the room away from the physics of a game that has run its first frame: the
// furniture's colliders go and the floor is unbounded (UnboundFloor), so a track of any
// size runs unhindered and never off an edge.
void RemoveRoom(Game& game);

// Gives every domino on the board and the floor new surfaces so that a
// domino-domino contact has `pairFriction` and a domino-floor contact keeps the
// tuned value (Bullet multiplies the two bodies' coefficients).
void ApplyPairFriction(Game& game, float pairFriction);

// Knocks the first domino and runs frames until every domino has toppled or the
// chain has stalled. Leaves the game's time scale at 1 and its physics step
// at 1/stepsPerSecond.
ChainReport RunChain(Game& game, const ChainOptions& options);

struct TrackSimulation {
    bool ok = false;
    std::string error;  // what went wrong, when !ok
    ChainReport report;
};

// Reads a track file (at most kMaxLayoutTextBytes), lays it out on the board
// of a fresh headless game without a data folder, in the room or without one
// (ChainOptions::room), and simulates its fall on the board's copy of the
// physics, a frame of `frameSeconds` at a time.
TrackSimulation SimulateTrackFile(const std::string& path, const ChainOptions& options);
TrackSimulation SimulateLayout(const DominoLayout& layout, const ChainOptions& options);

// A straight run of `count` dominoes heading +z from `startZ` on the board.
DominoLayout StraightTrack(int32_t count, float spacing = 0.019f, float startZ = 0);

// A serpentine field of `count` dominoes `spacing` apart, about square and centred on the
// board: rows joined by half turns of 0.15 m radius (the smallest curve the tools lay), the
// first domino at a corner.
DominoLayout SerpentineTrack(int32_t count, float spacing = 0.019f);

}  // namespace Orvane::Toppleyard
