#pragma once
// The recorded fall: the poses of a fall's domino bodies, step by step, kept only
// where they move. It starts with every body's pose as the fall begins (the dominoes
// standing, before the knock); after each step it keeps the poses of the bodies that
// moved in it, and only those that moved further than kKeepMetres or turned further
// than kKeepDegrees since they were last kept: the tremble of a toppled domino settling
// on the others is not kept, and what is kept is the pose the fall had, exactly. A step
// in which nothing moved costs nothing, so a board resting after its fall adds nothing
// however long it rests.
//
// Memory is bounded: kBytesPerDomino for each domino, kBytesPerMovingStep for each step
// in which something moved and kBytesPerMove for each pose kept there, never more than
// kMaxBytes (or the bound it is made with) in all. A fall that would go past it is kept up to the
// last whole step that fits (full() says so); the rest is not recorded.
//
// Poses are read back at a step: each body's last kept pose at or before it, exactly
// as the fall had it after that step. Reading forward from the last step read costs
// only the poses kept in between; reading back goes over the record from the start.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Math.h"

namespace Orvane::Toppleyard {

class FallRecording {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{48} << 20;  // 48 MiB
    // A body's pose read back is never further than this from the fall's (far below a
    // pixel: a 7.5 mm domino is some ten pixels thick on a phone's screen).
    static constexpr float kKeepMetres = 0.0002f;
    static constexpr float kKeepDegrees = 0.2f;
    // What one pose of a moving body costs: its domino's place and its pose.
    struct Move {
        std::uint32_t domino = 0;
        ty::Pose pose;
    };
    static constexpr std::size_t kBytesPerMove = sizeof(Move);
    static constexpr std::size_t kBytesPerMovingStep = 2 * sizeof(std::uint32_t);
    // The start pose, last kept pose and read pose of each domino, and two flags.
    static constexpr std::size_t kBytesPerDomino = 3 * sizeof(ty::Pose) + 2;

    // A recording that keeps at most `maxBytes`.
    explicit FallRecording(std::size_t maxBytes = kMaxBytes) : maxBytes_(maxBytes) {}

    // Starts a recording of `start.size()` dominoes at their poses as the fall
    // begins; `hasBody[i]` false for a domino that never moves (it is never posed).
    // `stepSeconds` is one step of the fall. Replaces what was recorded.
    void Start(std::span<const ty::Pose> start, std::span<const std::uint8_t> hasBody,
               float stepSeconds);
    // Forgets the recording.
    void Clear();
    // After step `step` (counted from 1, rising from call to call): the poses of the
    // dominoes that may have moved in it. Those whose pose is as last kept add nothing.
    void Record(std::uint64_t step, std::span<const Move> moved);

    bool started() const { return !startPoses_.empty(); }
    std::size_t dominoes() const { return startPoses_.size(); }
    bool HasBody(std::size_t i) const { return i < hasBody_.size() && hasBody_[i] != 0; }
    // The last step in which something moved, 0 before the first: the end of the fall.
    std::uint64_t lastStep() const { return steps_.empty() ? 0 : steps_.back().step; }
    float stepSeconds() const { return stepSeconds_; }
    // From the start of the fall to its last move, in seconds of the fall.
    double lengthSeconds() const { return static_cast<double>(lastStep()) * stepSeconds_; }
    // Steps in which something moved, and the poses kept in them.
    std::size_t movingSteps() const { return steps_.size(); }
    std::size_t moves() const { return moves_.size(); }
    // What the recording holds, by the costs above.
    std::size_t bytes() const;
    // What it has allocated (the vectors' capacity), at most about twice bytes().
    std::size_t allocatedBytes() const;
    std::size_t maxBytes() const { return maxBytes_; }
    // The recording reached its bound; steps after it are not kept.
    bool full() const { return full_; }

    // Brings the read poses (poses()) to the fall after `step` steps (0: as it began),
    // going on from where the last seek left them when `step` is not before it.
    // `changed` gets the dominoes whose read pose changed, each once.
    void SeekTo(std::uint64_t step, std::vector<std::size_t>& changed);
    // One per domino, as the last seek left them (as the fall began before the first).
    std::span<const ty::Pose> poses() const { return readPoses_; }
    // Whether the read pose of domino `i` is still its pose as the fall began.
    bool AtStart(std::size_t i) const;
    // The pose of domino `i` as the fall began.
    const ty::Pose& StartPose(std::size_t i) const { return startPoses_[i]; }

private:
    struct MovingStep {
        std::uint32_t step = 0;
        std::uint32_t firstMove = 0;  // index into moves_
    };

    std::vector<ty::Pose> startPoses_;
    std::vector<ty::Pose> lastKept_;
    std::vector<std::uint8_t> hasBody_;
    std::vector<MovingStep> steps_;
    std::vector<Move> moves_;
    std::size_t maxBytes_;
    float stepSeconds_ = 1.0f / 240.0f;
    bool full_ = false;
    // Where the last seek left the read poses: the moving steps read so far.
    std::vector<ty::Pose> readPoses_;
    std::size_t readSteps_ = 0;
    std::vector<std::uint8_t> changedFlag_;
};

}  // namespace Orvane::Toppleyard
