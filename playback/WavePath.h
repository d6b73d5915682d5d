#pragma once
// The path a fall's wave took: who knocked whom. A domino joins the wave when
// a contact begins between it and a domino of the wave, which is its knocker,
// or when it topples without one (the knocked domino; one its neighbour stood
// touching before the wave came, which gives no new contact): then the
// nearest of the last dominoes to topple is its knocker, if any is near
// enough to have reached it. The path, and so the wave's speed along it, is
// the same whatever order the track's records are in.
//
// From the knockers and the topple times, FitWave measures the wave: its
// speed along the longest path it ran, over the dominoes that toppled on that
// path, how many dominoes the path holds and how many branches the wave took.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Orvane::Toppleyard {

class ChainPhysics;

class WavePath {
public:
    static constexpr std::size_t kNone = SIZE_MAX;
    // How many of the latest topples a domino that topples without a knocker
    // looks among for the nearest.
    static constexpr std::size_t kRecentTopples = 16;

    // Follows a fall of dominoes standing at `roots` (track order); a domino
    // that topples without a knocker takes one only within `reach` of it.
    void Reset(std::vector<ty::Vec3> roots, float reach);
    // After each step of the fall: its begun contacts and its topples.
    void Follow(const ChainPhysics& fall);

    // Per domino in track order: its knocker, kNone for one the wave has not
    // reached and for the wave's first domino.
    const std::vector<std::size_t>& knockers() const { return knocker_; }
    // The dominoes in the order they joined the wave.
    const std::vector<std::size_t>& joined() const { return joined_; }
    std::span<const ty::Vec3> roots() const { return roots_; }

    // Test access: what Follow does with a step's begun contacts (pairs of
    // dominoes; kNone for a static collider) and its topples.
    void Note(std::span<const std::pair<std::size_t, std::size_t>> begun,
              std::span<const std::size_t> toppled);

private:
    void Join(std::size_t domino, std::size_t knocker);

    std::vector<ty::Vec3> roots_;
    float reach_ = 0;
    std::vector<std::size_t> knocker_;
    std::vector<std::uint8_t> inWave_;
    std::vector<std::size_t> joined_;
    std::vector<std::size_t> recent_;  // ring of the latest topples
    std::size_t recentNext_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;  // a step's, reused
};

// Why a wave has no speed.
enum class WaveFitProblem {
    kNone,      // measured
    kTooShort,  // fewer than 3 dominoes toppled along the path past the first `from`
    kNotAWave,  // the topples along the path do not run forward in time
};

struct WaveFit {
    double speed = 0;  // m/s along the longest path; NaN with a problem
    WaveFitProblem problem = WaveFitProblem::kTooShort;
    int32_t pathDominoes = 0;               // dominoes that toppled along the longest path
    int32_t fitted = 0;                     // of them, those the speed is fitted over
    int32_t branches = 0;                   // paths of at least kBranchDominoes the wave split into
    std::size_t pathEnd = WavePath::kNone;  // the last domino of the longest path
    // The domino where the wave stopped: the first the wave touched that
    // stayed standing, otherwise the standing domino nearest to where the last
    // topple happened; kNone when every domino toppled.
    std::size_t stall = WavePath::kNone;
};

// A side path shorter than this (in dominoes) is a spur, not a branch.
inline constexpr int32_t kBranchDominoes = 10;

// The wave of a fall: the least-squares slope of distance along the longest
// path over topple time (`times`: seconds, NaN for a domino standing), over
// the path's toppled dominoes from the `from`-th on.
WaveFit FitWave(const WavePath& path, std::span<const double> times, std::size_t from);

// The wave fit in a player's words: "0.989 m/s", "0.98 m/s along the longest
// of 2 branches", or why there is none.
std::string WaveSpeedText(const WaveFit& fit, std::size_t from);

}  // namespace Orvane::Toppleyard
