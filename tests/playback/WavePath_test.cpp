#include "playback/WavePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Orvane::Toppleyard {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kPitch = 0.02f;
constexpr double kStepSeconds = 0.02;  // between two topples along a row: 1 m/s

// A fall told to a WavePath topple by topple: each row of dominoes (indices into the
// track) is knocked along from its knocker, one domino per tick, each contact beginning
// the tick before its domino topples.
struct Rows {
    std::vector<Vec3> roots;
    std::vector<double> times;
    WavePath path;

    explicit Rows(std::size_t dominoes) : roots(dominoes), times(dominoes, kNaN) {}

    void Start(std::size_t first) {
        path.Reset(roots, 0.1f);
        const std::size_t toppled[] = {first};
        path.Note({}, toppled);
        times[first] = 0;
    }
    // `row` in order, the first knocked by `from`.
    void Run(std::size_t from, const std::vector<std::size_t>& row) {
        std::size_t knocker = from;
        for (std::size_t d : row) {
            const std::pair<std::size_t, std::size_t> begun[] = {{d, knocker}};
            path.Note(begun, {});
            const std::size_t toppled[] = {d};
            path.Note({}, toppled);
            times[d] = times[knocker] + kStepSeconds;
            knocker = d;
        }
    }
};

// A straight row of `n` along +z whose records are in `order` (order[k]: the record of
// the k-th domino along the row).
Rows StraightRow(const std::vector<std::size_t>& order) {
    Rows rows(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        rows.roots[order[k]] = {0, 0, kPitch * static_cast<float>(k)};
    rows.Start(order[0]);
    rows.Run(order[0], {order.begin() + 1, order.end()});
    return rows;
}

std::vector<std::size_t> InOrder(std::size_t n) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    return order;
}

// The same row, its records 1.. dealt out of order (a fixed permutation).
std::vector<std::size_t> Shuffled(std::size_t n) {
    std::vector<std::size_t> order = InOrder(n);
    std::uint32_t seed = 12345;
    for (std::size_t i = n - 1; i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(order[i], order[1 + seed % i]);
    }
    return order;
}

TEST(WaveFit, SpeedAlongTheKnocksWhateverTheOrderOfTheRecords) {
    for (const auto& order : {InOrder(100), Shuffled(100)}) {
        const Rows rows = StraightRow(order);
        const WaveFit fit = FitWave(rows.path, rows.times, 30);
        EXPECT_EQ(fit.problem, WaveFitProblem::kNone);
        EXPECT_NEAR(fit.speed, kPitch / kStepSeconds, 1e-6);
        EXPECT_EQ(fit.pathDominoes, 100);
        EXPECT_EQ(fit.fitted, 70);
        EXPECT_EQ(fit.branches, 1);
        EXPECT_EQ(fit.pathEnd, order.back());
        EXPECT_EQ(fit.stall, WavePath::kNone);
    }
}

// A trunk of 40 that forks into two rows side by side, of 60 and of 30: the speed is the
// speed along the longer, and the fork is two branches; a spur of 3 is none.
TEST(WaveFit, AForkIsTwoBranchesAndItsSpeedThatOfTheLongest) {
    Rows rows(40 + 60 + 30 + 3);
    std::vector<std::size_t> trunk, left, right, spur;
    for (std::size_t i = 0; i < 40; ++i) {
        rows.roots[i] = {0, 0, kPitch * static_cast<float>(i)};
        trunk.push_back(i);
    }
    for (std::size_t k = 0; k < 60; ++k) {
        rows.roots[40 + k] = {-0.014f, 0, kPitch * static_cast<float>(40 + k)};
        left.push_back(40 + k);
    }
    for (std::size_t k = 0; k < 30; ++k) {
        rows.roots[100 + k] = {0.014f, 0, kPitch * static_cast<float>(40 + k)};
        right.push_back(100 + k);
    }
    for (std::size_t k = 0; k < 3; ++k) {
        rows.roots[130 + k] = {0.05f + kPitch * static_cast<float>(k), 0, 0.2f};
        spur.push_back(130 + k);
    }
    rows.Start(0);
    rows.Run(0, {trunk.begin() + 1, trunk.end()});
    rows.Run(39, left);
    rows.Run(39, right);
    rows.Run(10, spur);
    const WaveFit fit = FitWave(rows.path, rows.times, 30);
    EXPECT_EQ(fit.problem, WaveFitProblem::kNone);
    EXPECT_EQ(fit.branches, 2);
    EXPECT_EQ(fit.pathEnd, 99u);
    EXPECT_EQ(fit.pathDominoes, 100);
    // The step off the trunk is a little longer than the pitch.
    EXPECT_NEAR(fit.speed, kPitch / kStepSeconds, 0.01);
}

// The speed is measured or said not to be, never negative.
TEST(WaveFit, NoSpeedWhereNoFitMakesSense) {
    struct Case {
        const char* what;
        std::size_t dominoes;
        bool backwards;  // the topple times run against the knocks
        WaveFitProblem problem;
    } cases[] = {
        {"a run of 32", 32, false, WaveFitProblem::kTooShort},
        {"a run of 33", 33, false, WaveFitProblem::kNone},
        {"times against the knocks", 100, true, WaveFitProblem::kNotAWave},
    };
    for (const Case& c : cases) {
        Rows rows = StraightRow(InOrder(c.dominoes));
        if (c.backwards) {
            for (double& t : rows.times) t = -t;
        }
        const WaveFit fit = FitWave(rows.path, rows.times, 30);
        EXPECT_EQ(fit.problem, c.problem) << c.what;
        if (c.problem == WaveFitProblem::kNone) {
            EXPECT_GT(fit.speed, 0) << c.what;
        } else {
            EXPECT_TRUE(std::isnan(fit.speed)) << c.what;
            EXPECT_NE(WaveSpeedText(fit, 30).find("not measured"), std::string::npos) << c.what;
        }
    }
}

// The stall is where the wave stopped: the first domino it touched that stayed standing,
// or, touching none, the standing domino nearest to the last topple; whatever the order of
// the records.
TEST(WaveFit, StallIsWhereTheWaveStopped) {
    for (bool touched : {true, false}) {
        const std::vector<std::size_t> order = Shuffled(60);
        Rows rows(60);
        for (std::size_t k = 0; k < 60; ++k)
            rows.roots[order[k]] = {0, 0, kPitch * static_cast<float>(k) + (k >= 25 ? 0.2f : 0)};
        rows.Start(order[0]);
        rows.Run(order[0], {order.begin() + 1, order.begin() + 25});
        if (touched) {
            const std::pair<std::size_t, std::size_t> begun[] = {{order[24], order[25]}};
            rows.path.Note(begun, {});
        }
        const WaveFit fit = FitWave(rows.path, rows.times, 30);
        EXPECT_EQ(fit.stall, order[25]) << touched;
        EXPECT_EQ(fit.problem, WaveFitProblem::kTooShort);
    }
}

// A domino that topples with no contact begun (it stood touching the one before) takes
// the nearest recent topple within reach as its knocker; one out of reach starts a path.
TEST(WavePath, ToppleWithoutAContactTakesTheNearestRecentToppleInReach) {
    WavePath path;
    path.Reset({{0, 0, 0}, {0, 0, 0.02f}, {0, 0, 0.04f}, {0, 0, 5}}, 0.1f);
    for (std::size_t i : {0u, 1u, 2u, 3u}) {
        const std::size_t toppled[] = {i};
        path.Note({}, toppled);
    }
    EXPECT_EQ(path.knockers()[0], WavePath::kNone);
    EXPECT_EQ(path.knockers()[1], 0u);
    EXPECT_EQ(path.knockers()[2], 1u);
    EXPECT_EQ(path.knockers()[3], WavePath::kNone);
}

}  // namespace
}  // namespace Orvane::Toppleyard
