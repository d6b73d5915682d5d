#include "playback/DisplayStats.h"

#include <gtest/gtest.h>

#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

TEST(DisplayStats, ShowsCountsAndTheFlooredPercentage) {
    struct Case {
        int32_t toppled;
        const char* percent;
        bool full;
    } cases[] = {{53, "53%", false},
                 {59, "59%", false},
                 {99, "99%", false},
                 {100, "100%", true},
                 {0, "0%", false}};
    TestGame g;
    g.Place(StraightTrack(100));
    auto* stats = g.game().world().FindObjectOfType<DisplayStats>(true);
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(stats->toppledPercentText, nullptr);
    for (const auto& c : cases) {
        g.board().toppledCount = c.toppled;
        g.Frames(1);
        EXPECT_EQ(stats->dominoCountText->text, "100");
        EXPECT_EQ(stats->toppledCountText->text, std::to_string(c.toppled));
        EXPECT_EQ(stats->toppledPercentText->text, c.percent);
        const Rgba want = c.full ? stats->toppledPercent100 : stats->toppledPercentNormal;
        EXPECT_EQ(stats->toppledPercentText->color.r, want.r) << c.toppled;
        EXPECT_EQ(stats->toppledPercentText->color.b, want.b) << c.toppled;
    }
    EXPECT_NE(stats->toppledPercent100.b, stats->toppledPercentNormal.b);
}

// With no dominoes the total is zero, so the percentage must not come from a plain division.
TEST(DisplayStats, EmptyBoardShowsZeroPercent) {
    EXPECT_EQ(DisplayStats::ToppledPercent(0, 0), 0);
}

// The share that fell, in whole per cent rounded down, exactly: never one less than it is,
// and 100 only when every domino fell.
TEST(DisplayStats, ThePercentageIsTheWholeShareRoundedDown) {
    struct Case {
        int32_t toppled, count, percent;
    } cases[] = {{53, 100, 53},   {57, 100, 57},
                 {1, 3, 33},      {2, 3, 66},
                 {999, 1000, 99}, {999'999, 1'000'000, 99},
                 {29, 29, 100},   {2'000'000, 2'000'000, 100},
                 {0, 7, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayStats::ToppledPercent(c.toppled, c.count), c.percent)
            << c.toppled << " of " << c.count;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
