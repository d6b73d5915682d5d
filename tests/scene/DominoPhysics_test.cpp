// The domino tuning on the physics world: the wave speed against the rigid-domino model,
// a standing board that stays still, and layouts that topple end to end.

#include "scene/DominoPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/DominoRig.h"

namespace ty::testing {
namespace {

// Knocks the first domino as the game does: physics on, one step, then the impulse.
void SwitchOnAndKnock(DominoRig& rig) {
    rig.EnablePhysics();
    rig.World().Step(kDominoPhysics.fixedStep);
    rig.Knock(0);
}

TEST(DominoPhysicsValues, FrictionPairsAreTheIntendedOnes) {
    const auto& v = kDominoPhysics;
    EXPECT_NEAR(v.dominoFriction * v.dominoFriction, v.pairFriction, 1e-5f);
    EXPECT_GE(v.dominoFriction * v.floorFriction, 1.0f);
    EXPECT_EQ(v.restitution, 0.0f);
    EXPECT_LT(v.collisionMargin, 0.1f * v.thickness);
}

TEST(DominoWave, StraightRunSpeedMatchesTheFrictionModel) {
    // van Leeuwen (2010): 48 x 7.5 mm dominoes, 19 mm apart, pair friction 0.2.
    const float model = 0.989f;
    DominoRig rig;
    rig.Place(StraightRun(60));
    SwitchOnAndKnock(rig);
    ASSERT_TRUE(rig.RunUntilAllToppled(5.0f));
    float speed = rig.WaveSpeed(30);
    EXPECT_NEAR(speed, model, 0.05f * model);
}

TEST(DominoWave, KnockTopplesTheFirstDominoForward) {
    DominoRig rig;
    rig.Place(StraightRun(1));
    SwitchOnAndKnock(rig);
    for (int i = 0; i < 480; ++i) rig.Step();
    EXPECT_GT(rig.TiltDegrees(0), 80.0f);
    // Fell along the track (+z).
    Pose p = rig.World().GetPose(rig.Dominoes()[0]);
    EXPECT_GT(Rotate(p.rotation, Vec3::Forward()).z, 0.9f);
}

TEST(DominoBoard, StandingDominoesNeverMoveByThemselves) {
    // 1000 simulated, awake standing dominoes for 60 s, in rows 19 mm apart.
    DominoRig rig;
    std::vector<DominoPlace> places;
    for (int row = 0; row < 20; ++row) {
        auto run = StraightRun(50, 0.019f, {0.05f * float(row), 0, 0});
        places.insert(places.end(), run.begin(), run.end());
    }
    rig.Place(places);
    rig.EnablePhysics();
    for (BodyHandle h : rig.Dominoes()) rig.World().WakeUp(h);
    const int steps = int(60.0f / kDominoPhysics.fixedStep);
    float maxDrift = 0, maxTilt = 0;
    for (int i = 0; i < steps; ++i) {
        rig.Step();
        if (i % 240 != 0 && i != steps - 1) continue;
        for (size_t d = 0; d < places.size(); ++d) {
            Pose p = rig.World().GetPose(rig.Dominoes()[d]);
            maxDrift = std::max(maxDrift, Distance(p.position, places[d].root.position));
            maxTilt = std::max(maxTilt, rig.TiltDegrees(d));
        }
    }
    EXPECT_LT(maxDrift, 0.0001f);
    EXPECT_LT(maxTilt, 0.5f);
    EXPECT_EQ(rig.ToppledCount(), 0u);
    EXPECT_EQ(rig.World().ActiveBodyCount(), 0);  // all asleep by the end
}

struct LayoutCase {
    const char* name;
    std::vector<DominoPlace> places;
};

class DominoLayoutTopples : public ::testing::TestWithParam<int> {};

TEST_P(DominoLayoutTopples, EndToEnd) {
    const LayoutCase cases[] = {
        {"curve r=0.3 m", ArcRun(0.3f, 180, 5, 5)},
        {"curve r=0.15 m", ArcRun(0.15f, 180, 5, 5)},
        {"diamond", DiamondRun(5, 5)},
    };
    const LayoutCase& c = cases[GetParam()];
    DominoRig rig;
    rig.Place(c.places);
    SwitchOnAndKnock(rig);
    bool all = rig.RunUntilAllToppled(10.0f);
    size_t standing = 0;
    for (size_t i = 0; i < c.places.size(); ++i) standing += std::isnan(rig.ToppleTime(i));
    EXPECT_TRUE(all) << c.name << ": " << standing << " of " << c.places.size() << " standing";
}

INSTANTIATE_TEST_SUITE_P(CurvesAndDiamond, DominoLayoutTopples, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace ty::testing
