/*
 * Checks the domino records that the pattern component computes for lines, diamonds and sampled
 * curves, without placing them on a board. The geometry tests run in a bare world, where the
 * records take default colours, and compare positions with the spacing values in the default
 * settings. Row counts are recovered from the records by grouping them on z. One test starts a
 * full game instead, to show that the palette's mode and selection reach the records of all three
 * patterns.
 */
#include "tools/DominoPatterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "model/DominoSettings.h"
#include "platform/World.h"
#include "platform/spline/SplinePresets.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

const DominoSettings kSettings{};

// A generator in a world without a hub: it uses the default spacing.
struct PatternWorld {
    // Must stay declared before patterns: members are initialised in order of declaration, and the
    // initialiser of patterns already creates an object in this world.
    ty::World world;
    DominoPatterns* patterns = world.CreateObject("Patterns")->AddComponent<DominoPatterns>();
};

// Places per row (rows keyed by z), counted from the records.
std::vector<int> RecordsPerRow(const std::vector<Domino>& records) {
    // The map sorts by z, so the counts come out from the nearest row to the farthest. Keys are
    // compared exactly, so the records of one row must share the very same float z, or the row
    // would be counted as several.
    std::map<float, int> rows;
    for (const Domino& d : records) rows[d.p.z] += 1;
    std::vector<int> out;
    out.reserve(rows.size());
    for (auto [z, n] : rows) out.push_back(n);
    return out;
}

TEST(DominoPatterns, LineStartsOneSpacingAheadOfTheStart) {
    PatternWorld w;
    const auto line = w.patterns->GetLine(3);
    ASSERT_EQ(line.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(line[i].p.z, kSettings.domDistance * static_cast<float>(i + 1));
        EXPECT_EQ(line[i].p.x, 0.0f);
        EXPECT_FALSE(line[i].isPlaced);
    }
    EXPECT_TRUE(w.patterns->GetLine(0).empty());
    EXPECT_TRUE(w.patterns->GetLine(-2).empty());
}

// An argument of n above 0 gives n + 1 rows, growing by one place per row up to half of n, rounded
// up, and shrinking again at the far end. For n = 5 the cap is 3: 1, 2, 3, 3, 2, 1, which is 12
// records filled. The outline keeps at most two per row, so it has 1 + 2 + 2 + 2 + 2 + 1 = 10.
TEST(DominoPatterns, DiamondRowsAndRecordCountsFollowTheTable) {
    struct Case {
        int rows;
        std::vector<int> places;  // k per row
        std::size_t outline, filled;
    };
    const Case cases[] = {
        {0, {}, 0, 0},
        {1, {1, 1}, 2, 2},
        {2, {1, 1, 1}, 3, 3},
        {3, {1, 2, 2, 1}, 6, 6},
        {4, {1, 2, 2, 2, 1}, 8, 8},
        {5, {1, 2, 3, 3, 2, 1}, 10, 12},
        {6, {1, 2, 3, 3, 3, 2, 1}, 12, 15},
        {10, {1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 1}, 20, 35},
    };
    PatternWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto outline = w.patterns->GetDiamond(c.rows, false);
        const auto filled = w.patterns->GetDiamond(c.rows, true);
        EXPECT_EQ(outline.size(), c.outline);
        EXPECT_EQ(filled.size(), c.filled);
        EXPECT_EQ(RecordsPerRow(filled), c.places);
    }
    EXPECT_TRUE(w.patterns->GetDiamond(-1, true).empty());
}

TEST(DominoPatterns, OutlineDiamondOfTenRowsHasTwoBranchesThatJoin) {
    PatternWorld w;
    const auto d = w.patterns->GetDiamond(10, false);
    ASSERT_EQ(d.size(), 20u);
    const float step = kSettings.domWidth + kSettings.domWidthGap;
    const int k[] = {1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 1};
    std::size_t r = 0;
    for (int row = 1; row <= 11; ++row) {
        const float z = kSettings.domDistance * static_cast<float>(row);
        // Half the distance between the outermost centres of a row: k places span k - 1 steps.
        // With k = 5 the ends lie two steps either side of x = 0, and with k = 1 the value is 0.
        const float half = 0.5f * step * static_cast<float>(k[row - 1] - 1);
        const int count = k[row - 1] == 1 ? 1 : 2;
        // r runs on across the rows. Two rows of one and nine rows of two use exactly the 20
        // records asserted above, so the index stays in range.
        for (int j = 0; j < count; ++j, ++r) {
            SCOPED_TRACE(r);
            EXPECT_FLOAT_EQ(d[r].p.z, z);
            // Left end first, then the right end.
            EXPECT_NEAR(d[r].p.x, j == 0 ? -half : half, 1e-6f);
            EXPECT_EQ(d[r].r, Quat::Identity());
        }
    }
    EXPECT_FLOAT_EQ(d.back().p.z, 11 * kSettings.domDistance);
}

TEST(DominoPatterns, CurveIsSampledEvenlyWithoutItsStart) {
    PatternWorld w;
    const float d = kSettings.domDistance;
    struct Case {
        float length;
        std::size_t records;
    };
    // Exactly one spacing gives no record, while 1.05 spacings give one, placed at the end of the
    // curve. Zero length is valid input and gives nothing.
    const Case cases[] = {{0.2f, 10}, {d, 0}, {d * 0.5f, 0}, {d * 1.05f, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const auto records = w.patterns->GetSpline(ty::MakeStraight(c.length));
        ASSERT_EQ(records.size(), c.records);
        if (records.empty()) continue;
        EXPECT_NEAR(records.back().p.z, c.length, 1e-5f);
        // The spacing is the length shared out evenly, not domDistance itself, so that the last
        // record lands on the end: 0.2 / 10 = 0.02, and the tenth record is at 0.2.
        const float spacing = c.length / static_cast<float>(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_NEAR(records[i].p.z, spacing * static_cast<float>(i + 1), 1e-5f);
        }
    }
    // The 0.2 m straight gives ten records 0.02 m apart.
    const auto ten = w.patterns->GetSpline(ty::MakeStraight(0.2f));
    EXPECT_NEAR(ten[1].p.z - ten[0].p.z, 0.02f, 1e-6f);
}

TEST(DominoPatterns, CurveRecordsFaceAlongTheCurve) {
    PatternWorld w;
    const auto arc = w.patterns->GetSpline(ty::MakeArc(0.25f, 90, true));
    ASSERT_FALSE(arc.empty());
    // The end of a right quarter turn faces +x.
    const Vec3 ahead = Rotate(arc.back().r, Vec3::Forward());
    EXPECT_NEAR(ahead.x, 1, 1e-3f);
    // A quarter circle that leaves the origin along +z, with its centre 0.25 to the right, ends at
    // x = z = 0.25.
    EXPECT_NEAR(arc.back().p.x, 0.25f, 1e-3f);
    EXPECT_NEAR(arc.back().p.z, 0.25f, 1e-3f);
}

TEST(DominoPatterns, RecordsCarryThePalettesModeAndSelection) {
    testing::TestGame g;  // the hub starts the palette in FLOW with colour 5
    DominoPatterns* patterns = g.controller().patterns;
    ASSERT_NE(patterns, nullptr);
    std::vector<Domino> all = patterns->GetLine(2);
    for (auto& d : patterns->GetDiamond(3, true)) all.push_back(d);
    for (auto& d : patterns->GetSpline(ty::MakeStraight(0.1f))) all.push_back(d);
    ASSERT_FALSE(all.empty());
    for (const Domino& d : all) {
        EXPECT_EQ(d.cM, ColorMode::FLOW);
        // The index does not advance from record to record, even in FLOW.
        EXPECT_EQ(d.cI, 5);
        EXPECT_FALSE(d.isPlaced);
    }
}

TEST(DominoPatterns, WithoutAHubReportsItOnceAndGivesDefaultRecords) {
    PatternWorld w;
    int reports = 0;
    for (const auto& line : w.world.log().lines()) {
        // rfind with position 0 can match at the start alone, so this counts lines that begin with
        // the text. It runs before the first GetLine, so the report must come from creating the
        // component.
        reports += line.rfind("error: no SceneController in the scene", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    const Domino defaults{};
    for (const Domino& d : w.patterns->GetLine(3)) {
        EXPECT_EQ(d.cM, defaults.cM);
        EXPECT_EQ(d.cI, defaults.cI);
    }
    EXPECT_EQ(w.world.log().lines().size(), 1u);  // reported when it woke, not per call
}

}  // namespace
}  // namespace Orvane::Toppleyard
