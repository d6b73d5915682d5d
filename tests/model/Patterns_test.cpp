#include "model/Patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/spline/SplinePresets.h"

namespace Orvane::Toppleyard {
namespace {

// A record whose fields show whether they are carried into every copy.
Domino Marked() {
    Domino d;
    d.cM = ColorMode::RANDOM;
    d.cI = 4;
    d.r = ty::FromEuler(0, 30, 0);
    d.isPlaced = false;
    return d;
}

// The spacing is the caller's: a generator that kept its own would pass with the
// defaults but not with these.
TEST(Patterns, ShapesUseTheGivenSpacingAndCopyTheRecord) {
    const Domino record = Marked();

    const auto line = LineRecords(3, 0.05f, record);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_FLOAT_EQ(line[2].p.z, 0.15f);

    // Four rows of 1, 2, 2 and 1 places; a row of two is 0.1 m wide.
    const auto diamond = DiamondRecords(3, true, 0.05f, 0.1f, record);
    ASSERT_EQ(diamond.size(), 6u);
    EXPECT_FLOAT_EQ(diamond[1].p.x, -0.05f);
    EXPECT_FLOAT_EQ(diamond[2].p.x, 0.05f);
    EXPECT_FLOAT_EQ(diamond[2].p.z, 0.1f);

    // 0.25 m at 0.1 m: three spans, so two records at the ends of the last two.
    const auto curve = CurveRecords(ty::MakeStraight(0.25f), 0.1f, record);
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_NEAR(curve[0].p.z, 0.125f, 1e-5f);
    EXPECT_NEAR(curve[1].p.z, 0.25f, 1e-5f);
    EXPECT_TRUE(CurveRecords(ty::MakeStraight(0.25f), 0.0f, record).empty());

    for (const auto* run : {&line, &diamond}) {
        for (const Domino& d : *run) {
            EXPECT_EQ(d.cM, ColorMode::RANDOM);
            EXPECT_EQ(d.cI, 4);
            EXPECT_EQ(d.r, record.r);
        }
    }
    for (const Domino& d : curve) {
        EXPECT_EQ(d.cM, ColorMode::RANDOM);
        EXPECT_EQ(d.cI, 4);
        EXPECT_FALSE(d.isPlaced);
    }
}

// A serpentine path: every record one spacing (a chord on the turns) from the last and
// turned along the way to the next, rows two radii apart running both ways, and nothing
// outside the field a row and its turns span.
TEST(Patterns, SerpentineFollowsItsPathRowAfterRow) {
    const float spacing = 0.02f, row = 1.0f, radius = 0.15f;
    const auto field = SerpentineRecords(400, spacing, row, radius, Marked());
    ASSERT_EQ(field.size(), 400u);
    EXPECT_NEAR(field[0].p.z, spacing, 1e-6f);
    EXPECT_EQ(field[0].cM, ColorMode::RANDOM);
    for (std::size_t i = 1; i < field.size(); ++i) {
        const Vec3 step = field[i].p - field[i - 1].p;
        EXPECT_NEAR(Length(step), spacing, 2e-5f) << i;
        const Vec3 heading = ty::Rotate(field[i - 1].r, Vec3{0, 0, 1});
        EXPECT_GT(Dot(Normalize(step), heading), std::cos(0.08f)) << i;  // under a step's turn
        EXPECT_NEAR(heading.y, 0, 1e-6f);
        EXPECT_GE(field[i].p.z, -radius - 1e-5f);
        EXPECT_LE(field[i].p.z, row + radius + 1e-5f);
    }
    // 8 m of path: a row and a turn are 1.471 m, so the sixth row (index 5, heading -z)
    // holds the last record, 1.5 m out.
    const Domino& last = field.back();
    EXPECT_NEAR(last.p.x, 5 * 2 * radius, 1e-4f);
    EXPECT_NEAR(ty::Rotate(last.r, Vec3{0, 0, 1}).z, -1, 1e-5f);
    EXPECT_NEAR(last.p.z, row - (8.0f - 5 * (row + std::numbers::pi_v<float> * radius)), 1e-4f);

    EXPECT_TRUE(SerpentineRecords(0, spacing, row, radius, Marked()).empty());
    EXPECT_TRUE(SerpentineRecords(10, spacing, 0, radius, Marked()).empty());
    EXPECT_TRUE(SerpentineRecords(10, spacing, row, -1, Marked()).empty());
}

}  // namespace
}  // namespace Orvane::Toppleyard
