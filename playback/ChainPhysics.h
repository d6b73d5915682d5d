#pragma once
// One fall of a track: the only place where the chain's dynamics happen. The
// bodies of a ChainSetup go into a physics world of their own in the setup's
// order (the static colliders as listed, then the dominoes in track order),
// and the world is stepped one fixed step at a time. Play steps one with the
// game's own fixed steps (BoardPhysics); the "will it fall?" check,
// `toppleyard simulate` and the replay's play run the same (ChainSimulation),
// so a track falls the same, domino for domino and step for step, wherever it
// is worked out.
//
// The rules of the fall count steps, never frames or real time:
//  - a knock is the setup's knock impulse, in the body's own axes, applied to
//    a domino once the next step has run;
//  - a domino has toppled at the first step after which its centre of mass
//    has passed an edge of its base, seen along its root's up axis
//    (TiltedPastEdge): from there it cannot right itself, and it is there at
//    every pitch, the closest ones included, where the pile comes to rest
//    leaning well short of 45 degrees;
//  - every kRestLookSeconds of simulated time from the first step, each
//    toppled domino that has come to rest (below kRestSpeed and
//    kRestAngularSpeed) is frozen: kinematic where it lies, a fixed obstacle
//    from then on;
//  - a domino that stands inside one before it (FindDominoOverlaps) gets no
//    body and takes no part.
// Pause, slow motion and the frame rate change only how many steps run in a
// frame, never what a step computes.
//
// The world is made on the caller's thread (Bullet keeps one of its settings
// process-wide); after that a fall is touched by one thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/Interpenetration.h"
#include "platform/physics/PhysicsWorld.h"
#include "playback/WavePath.h"

namespace Orvane::Toppleyard {

// One domino of a fall: its body (standing, posed in the world, user data its
// place in the track + 1) and its root.
struct ChainDomino {
    ty::BoxBodyDesc body;
    ty::Pose root;
};

// Everything a fall is made of.
struct ChainSetup {
    ty::PhysicsSettings settings;
    float fixedStep = 1.0f / 240.0f;
    std::vector<ty::BoxBodyDesc> statics;  // the floor and the furniture, as they are made
    std::vector<ChainDomino> dominoes;     // in track order
    ty::Vec3 knockImpulse;                 // in the knocked body's own axes
};

// The dominoes of a track that stand inside one another where they stand at
// home, their bodies' boxes reaching into each other by more than
// kOverlapDepthMetres. Such a pile would cost the physics more with every
// domino in it (each pair a contact to solve; a thousand at one spot made half
// a million), so, first to last along the track, a domino that stands inside
// one before it that takes part is left out of the fall: it gets no body and
// stands where it was placed, and the dominoes that take part stand clear of
// one another. The first domino always takes part. Every fall leaves out the
// same dominoes of the same track.
struct DominoOverlaps {
    int32_t overlapping = 0;            // dominoes inside another one
    int32_t leftOutCount = 0;           // of them, those left out
    std::vector<std::uint8_t> leftOut;  // per domino in track order
};
// Of the boxes of the dominoes' bodies standing at home, in track order.
DominoOverlaps FindDominoOverlaps(std::span<const ty::PlacedBox> standingBodies);
DominoOverlaps FindDominoOverlaps(std::span<const ChainDomino> dominoes);

// Whether a box of `halfExtents` standing on its -z face, turned by `body`, has
// tilted so far from the up axis of its root, turned by `root`, that the
// plumb line through its centre leaves its base: the topple of every fall.
// For the game's domino that is past 8.9 degrees forward or back and past
// 26.6 degrees to a side.
bool TiltedPastEdge(ty::Quat body, ty::Quat root, ty::Vec3 halfExtents);

// A contact that began in the last step: the places in the track of the two
// dominoes, kNoDomino for a static collider.
struct ChainContact {
    static constexpr std::size_t kNoDomino = SIZE_MAX;
    std::size_t a = kNoDomino;
    std::size_t b = kNoDomino;
    float relativeSpeed = 0;  // m/s, of the two bodies' linear velocities before the step
};

class ChainPhysics {
public:
    // A domino's step in toppleSteps and freezeSteps until it has toppled or frozen.
    static constexpr std::int64_t kNever = -1;
    // Pace of the looks for toppled dominoes at rest, in simulated seconds.
    static constexpr float kRestLookSeconds = 0.25f;
    // Below both of these a toppled domino is at rest (m/s, rad/s).
    static constexpr float kRestSpeed = 0.002f;
    static constexpr float kRestAngularSpeed = 0.05f;

    // Makes the world, on the caller's thread; the bodies are made by Build.
    explicit ChainPhysics(ChainSetup setup);
    ~ChainPhysics();
    ChainPhysics(const ChainPhysics&) = delete;
    ChainPhysics& operator=(const ChainPhysics&) = delete;

    // Makes the next bodies kinematic, in the setup's order, then switches the
    // dominoes' bodies dynamic (asleep until something reaches them), at most
    // `budget` bodies per call (a domino left out costs none); true once every
    // body is made and switched. Cut into calls or made at once, the world
    // goes through the same operations in the same order.
    bool Build(std::size_t budget);
    bool built() const { return built_; }
    // The knock impulse on domino `i`, applied once the next step has run.
    // Nothing moves a domino without a body or a frozen one.
    void Knock(std::size_t i);
    // One fixed step of the world. Build first.
    void Step();
    // Whether TakeMoved follows the bodies that move; off, a step costs no
    // look for it.
    void TrackMoved(bool on);

    // ---- the fall so far ----
    const ChainSetup& setup() const { return setup_; }
    std::size_t dominoes() const { return setup_.dominoes.size(); }
    // Steps run; the knock of a fall started at once follows the first.
    std::uint64_t steps() const { return steps_; }
    double simulatedSeconds() const;
    int32_t toppled() const { return toppled_; }
    // The step of the last topple so far, 0 before the first.
    std::uint64_t lastToppleStep() const { return lastToppleStep_; }
    // Per domino in track order: the step after which it toppled, or froze;
    // kNever while it has not.
    const std::vector<std::int64_t>& toppleSteps() const { return toppleSteps_; }
    const std::vector<std::int64_t>& freezeSteps() const { return freezeSteps_; }
    bool Toppled(std::size_t i) const { return i < dominoes() && toppleSteps_[i] != kNever; }
    bool Frozen(std::size_t i) const { return i < dominoes() && freezeSteps_[i] != kNever; }
    // The dominoes that toppled, and that froze, in the last step.
    std::span<const std::size_t> ToppledInLastStep() const { return toppledInStep_; }
    std::span<const std::size_t> FrozenInLastStep() const { return frozenInStep_; }
    // The contacts that began in the last step, in the world's order.
    std::vector<ChainContact> ContactsBegun() const;
    // Who knocked whom so far.
    const WavePath& wave() const { return wave_; }
    // With TrackMoved: replaces `out` with the dominoes whose bodies may have
    // moved since the last call (each once), and starts the next list.
    void TakeMoved(std::vector<std::size_t>& out);

    // ---- one domino's body ----
    bool HasBody(std::size_t i) const;
    // Simulated: neither left out, nor frozen, nor beyond the world's bounds.
    bool IsDynamic(std::size_t i) const;
    ty::Pose BodyPose(std::size_t i) const;  // of the body's origin, in the world
    ty::Vec3 Velocity(std::size_t i) const;
    ty::Vec3 AngularVelocity(std::size_t i) const;

    const DominoOverlaps& overlaps() const { return overlaps_; }
    // The most pairs of moving bodies, and of moving bodies, in one step.
    int32_t mostContactPairs() const { return mostContactPairs_; }
    int32_t mostActiveBodies() const { return mostActiveBodies_; }

private:
    void Sample();
    void FreezeResting();
    void MarkMoved(std::span<const ty::BodyHandle> bodies);
    // The domino of a body, or kNoDomino.
    std::size_t DominoOf(ty::BodyHandle h) const;

    ChainSetup setup_;
    std::unique_ptr<ty::PhysicsWorld> world_;
    std::vector<ty::BodyHandle> bodies_;  // invalid for the dominoes left out
    DominoOverlaps overlaps_;
    WavePath wave_;
    std::vector<std::int64_t> toppleSteps_;
    std::vector<std::int64_t> freezeSteps_;
    std::vector<std::size_t> unfrozen_;  // toppled dominoes not frozen yet
    std::vector<std::size_t> knocks_;    // due after the next step
    std::vector<ty::BodyHandle> awake_;  // after the last step
    std::vector<std::size_t> toppledInStep_;
    std::vector<std::size_t> frozenInStep_;
    std::vector<std::uint8_t> moved_;  // per domino, listed in movedList_
    std::vector<std::size_t> movedList_;
    std::uint64_t steps_ = 0;
    std::uint64_t lastToppleStep_ = 0;
    std::uint64_t restLookEvery_ = 1;  // steps between two looks for dominoes at rest
    std::size_t switched_ = 0;         // bodies switched to dynamic so far
    int32_t toppled_ = 0;
    int32_t mostContactPairs_ = 0;
    int32_t mostActiveBodies_ = 0;
    bool built_ = false;
    bool trackMoved_ = false;
    bool carryAwake_ = false;  // the awake bodies go on the next list before its first step
};

}  // namespace Orvane::Toppleyard
