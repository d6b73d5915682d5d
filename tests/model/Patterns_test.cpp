#include "model/Patterns.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Orvane::Toppleyard
