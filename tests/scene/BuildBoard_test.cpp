// The preset curves of the scene: each starts at the origin heading +z and
// lays dominoes close enough for the chain to topple.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/spline/SplineComponents.h"
#include "scene/Scene.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {
namespace {

TEST(BuildBoardPresets, StartAtTheOriginHeadingAheadWithTopplingSpacing) {
    testing::TestGame g;
    SplineTemplates* t = g.controller().templates;
    DominoPatterns* patterns = g.controller().patterns;
    constexpr float kPi = 3.14159265f;
    struct Case {
        const char* name;
        ty::SplineUser* shape;
        float radius;  // 0: straight
        float turn;    // end heading about +y in degrees (+ is to the right, +x)
    };
    const Case cases[] = {
        {"straight1", t->straight1, 0, 0},
        {"curveRightTiny", t->curveRightTiny, 0.15f, 90},
        {"curveLeftTiny", t->curveLeftTiny, 0.15f, -90},
        {"curveRightSm", t->curveRightSm, 0.25f, 90},
        {"curveLeftSm", t->curveLeftSm, 0.25f, -90},
        {"curveRight", t->curveRight, 0.4f, 90},
        {"curveLeft", t->curveLeft, 0.4f, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.shape, nullptr);
        const auto run = patterns->GetSpline(*c.shape);
        const float length = c.radius > 0 ? c.radius * kPi / 2 : 0.2f;
        const std::size_t expected = static_cast<std::size_t>(std::ceil(length / 0.019f)) - 1;
        ASSERT_EQ(run.size(), expected);
        if (c.radius == 0) {
            EXPECT_EQ(run.size(), 10u);
        }
        // Leaves the origin along +z.
        EXPECT_NEAR(run.front().p.x, 0, 2e-3f);
        EXPECT_GT(run.front().p.z, 0.018f);
        // Neighbours stand between one spacing and well under a domino's height apart.
        Vec3 prev{};
        for (const Domino& d : run) {
            const float gap = ty::Length(d.p - prev);
            EXPECT_GT(gap, 0.0185f);
            EXPECT_LT(gap, 0.5f * kDominoSize.height);
            prev = d.p;
        }
        const Vec3 ahead = Rotate(run.back().r, Vec3::Forward());
        EXPECT_NEAR(std::atan2(ahead.x, ahead.z) * 180 / kPi, c.turn, 0.5f);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
