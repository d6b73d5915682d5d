#include "playback/ChainSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "harness/TrackSimulation.h"

namespace Orvane::Toppleyard {
namespace {

// The model's speed of the wave at a 19 mm pitch with the game's domino and friction.
constexpr double kModelSpeed19 = 0.989;

// The track's records 1.. dealt out of order (a fixed permutation); the dominoes stand
// where they stood.
DominoLayout ShuffleRecords(DominoLayout layout) {
    auto& records = layout.layout;
    std::uint32_t seed = 2027;
    for (std::size_t i = records.size() - 1; i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(records[i], records[1 + seed % i]);
    }
    return layout;
}

ChainReport Simulate(const DominoLayout& layout, ChainOptions options = {}) {
    auto sim = SimulateLayout(layout, options);
    EXPECT_TRUE(sim.ok) << sim.error;
    return sim.report;
}

// The speed is measured along the path the wave took, so a straight run whose records
// are out of order runs at the speed of the same run in order.
TEST(ChainWave, ShuffledRecordsOfAStraightRunGiveItsSpeed) {
    const DominoLayout straight = StraightTrack(300);
    const ChainReport inOrder = Simulate(straight);
    const ChainReport shuffled = Simulate(ShuffleRecords(straight));
    for (const ChainReport* r : {&inOrder, &shuffled}) {
        EXPECT_EQ(r->toppled, 300);
        EXPECT_EQ(r->wave.problem, WaveFitProblem::kNone);
        EXPECT_NEAR(r->waveSpeed, kModelSpeed19, 0.03 * kModelSpeed19);
        EXPECT_EQ(r->wave.branches, 1);
        EXPECT_EQ(r->wave.pathDominoes, 300);
    }
    EXPECT_NEAR(shuffled.waveSpeed, inOrder.waveSpeed, 0.01 * inOrder.waveSpeed);
}

// A run of 60 whose last domino knocks two side by side, each the first of a row of 120:
// the wave runs at one domino's speed along either row, and it took two branches.
TEST(ChainWave, AForkIsTwoBranchesAtTheSpeedOfOne) {
    DominoLayout fork = StraightTrack(60);
    for (float side : {-0.014f, 0.014f}) {
        DominoLayout row = StraightTrack(120, 0.019f, 60 * 0.019f);
        for (Domino& d : row.layout) {
            d.p.x = side;
            fork.layout.push_back(d);
        }
    }
    const ChainReport r = Simulate(fork);
    EXPECT_EQ(r.toppled, 300);
    EXPECT_FALSE(r.stalled);
    EXPECT_EQ(r.wave.problem, WaveFitProblem::kNone);
    EXPECT_EQ(r.wave.branches, 2);
    EXPECT_EQ(r.wave.pathDominoes, 180);
    EXPECT_NEAR(r.waveSpeed, kModelSpeed19, 0.03 * kModelSpeed19);
}

// Set closer than about 10.6 mm the pile comes to rest leaning under 45 degrees; every
// domino still topples, the chain is complete and its speed measured.
TEST(ChainWave, CloseSetChainsToppleWholeAtAMeasuredSpeed) {
    for (float pitch : {0.0100f, 0.0105f, 0.0110f}) {
        const ChainReport r = Simulate(StraightTrack(300, pitch));
        EXPECT_EQ(r.toppled, 300) << pitch;
        EXPECT_FALSE(r.stalled) << pitch;
        EXPECT_EQ(r.stallIndex, -1) << pitch;
        EXPECT_EQ(r.wave.problem, WaveFitProblem::kNone) << pitch;
        // The front of a chain this close runs at about 1.10 m/s.
        EXPECT_NEAR(r.waveSpeed, 1.10, 0.04) << pitch;
    }
}

// A gap after domino 25: the stall is the domino past the gap, found by where it stands
// whatever the order of the records; the run stops 3 s of simulated time after the last
// topple, and its time is that of the last topple.
TEST(ChainWave, StallIsWhereTheWaveStoppedThreeSecondsAfterTheLastTopple) {
    DominoLayout gap = StraightTrack(60);
    for (std::size_t i = 25; i < gap.layout.size(); ++i) gap.layout[i].p.z += 0.2f;
    for (const DominoLayout& layout : {gap, ShuffleRecords(gap)}) {
        const ChainReport r = Simulate(layout);
        EXPECT_TRUE(r.stalled);
        EXPECT_EQ(r.toppled, 25);
        ASSERT_GE(r.stallIndex, 0);
        EXPECT_NEAR(r.stallPosition.z, 25 * 0.019f + 0.2f, 1e-4f);
        EXPECT_EQ(r.wave.problem, WaveFitProblem::kTooShort);
        double lastTopple = 0;
        for (double t : r.toppleTimes) {
            if (!std::isnan(t)) lastTopple = std::max(lastTopple, t);
        }
        EXPECT_DOUBLE_EQ(r.simulatedSeconds, lastTopple);
        // The stall rule: the run ends at the first step 3 s past the last topple.
        const double step = 1.0 / ChainOptions{}.stepsPerSecond;
        const double waited = static_cast<double>(r.physicsSteps) * step - lastTopple;
        EXPECT_GE(waited, 3.0 - 1e-6);
        EXPECT_LT(waited, 3.0 + step + 1e-6);
    }
}

// Bullet's origin follows the awake dominoes: a run 1,800 m down the room falls as the same
// run at the room's origin, its wave at the same speed and each domino toppling within
// two steps of its twin (the far run stands where floats are 0.12 mm apart: its dominoes
// stand up to 0.06 mm from their places, so not bit for bit).
TEST(ChainWave, FarFromTheOriginARunFallsAsAtTheOrigin) {
    const ChainReport near = Simulate(StraightTrack(300));
    ASSERT_EQ(near.toppled, 300);
    const double step = 1.0 / ChainOptions{}.stepsPerSecond;
    for (float start : {200.0f, 1800.0f}) {
        const ChainReport far = Simulate(StraightTrack(300, 0.019f, start));
        EXPECT_EQ(far.toppled, 300) << start;
        EXPECT_EQ(far.wave.problem, WaveFitProblem::kNone) << start;
        EXPECT_NEAR(far.waveSpeed, near.waveSpeed, 0.005 * near.waveSpeed) << start;
        ASSERT_EQ(far.toppleTimes.size(), near.toppleTimes.size()) << start;
        double worst = 0;
        for (std::size_t i = 0; i < near.toppleTimes.size(); ++i)
            worst = std::max(worst, std::fabs(far.toppleTimes[i] - near.toppleTimes[i]));
        EXPECT_LE(worst, 2 * step + 1e-9) << start;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
