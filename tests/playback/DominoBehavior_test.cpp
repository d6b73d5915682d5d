#include "playback/DominoBehavior.h"

#include <gtest/gtest.h>

#include "platform/ObjectPool.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// A standing track whose body i is turned to `xDegrees` about its local x
// axis; the bodies are kinematic, so they stay as set.
struct TiltCase {
    float xDegrees;
    bool toppled;
};

TEST(DominoBehavior, ReportsTiltBeyond45DegreesAtTheNextCheck) {
    // The engine reads local x back in 270..360 and 0..90 for these turns;
    // 224 and 225 are the same thresholds seen from the other side.
    const TiltCase cases[] = {{270, false}, {315, false}, {316, true}, {330, true}, {10, true}};
    TestGame g;
    g.Place(StraightTrack(5, 0.05f));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        g.body(i)->SetLocalEulerAngles({cases[i].xDegrees, 0, 0});
    }
    g.Frames(62);  // just over one real second: one check of each watch
    int expected = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(g.behaviour(i)->toppled, cases[i].toppled) << "x " << cases[i].xDegrees;
        expected += cases[i].toppled ? 1 : 0;
    }
    EXPECT_EQ(g.board().toppledCount, expected);
    g.Frames(180);  // reported once, not at every check
    EXPECT_EQ(g.board().toppledCount, expected);
}

TEST(DominoBehavior, ToppledAngleThresholdsAreExclusive) {
    const TiltCase cases[] = {{224, true}, {225, false}, {270, false}, {315, false}, {316, true}};
    for (const auto& c : cases)
        EXPECT_EQ(DominoBehavior::IsToppledAngle(c.xDegrees), c.toppled) << c.xDegrees;
}

TEST(DominoBehavior, ChecksOncePerRealSecondInSlowMotion) {
    TestGame g;
    g.Place(StraightTrack(1));
    g.game().controller().SetTimeScale(0.1f);
    g.game().world().time().timeScale = 0.1f;
    g.body(0)->SetLocalEulerAngles({340, 0, 0});
    int frames = 0;
    while (!g.behaviour(0)->toppled && frames < 600) {
        g.Frames(1);
        ++frames;
    }
    // At most one real second (plus a frame) after the tilt, not ten.
    EXPECT_LE(frames, 61);
    EXPECT_EQ(g.board().toppledCount, 1);
}

TEST(DominoBehavior, KnockedDominoTopplesComesToRestAndFreezes) {
    TestGame g;
    g.Place(StraightTrack(1));
    g.board().Knock(nullptr);
    g.Frames(2);
    const ChainPhysics* fall = g.board().Fall();
    ASSERT_NE(fall, nullptr);
    EXPECT_TRUE(fall->IsDynamic(0));
    g.Frames(60 * 6);
    EXPECT_TRUE(g.behaviour(0)->toppled);
    EXPECT_TRUE(g.behaviour(0)->resting);
    EXPECT_TRUE(fall->Frozen(0));
    EXPECT_FALSE(fall->IsDynamic(0));
    EXPECT_EQ(g.board().toppledCount, 1);
}

TEST(DominoBehavior, ResetDuringRestPhaseClearsToppledAndKeepsBodyState) {
    TestGame g;
    g.Place(StraightTrack(1));
    g.body(0)->SetLocalEulerAngles({340, 0, 0});
    g.Frames(62);
    ASSERT_TRUE(g.behaviour(0)->toppled);
    g.behaviour(0)->ResetDomino();
    EXPECT_FALSE(g.behaviour(0)->toppled);
    EXPECT_TRUE(g.rigidBody(0)->isKinematic());
    EXPECT_TRUE(g.behaviour(0)->watching());
}

// Each watch keeps the pace of its own start: two dominoes whose watches
// started half a second apart and that tilt at the same moment are each seen
// one real second after their own start (or the second after).
TEST(DominoBehavior, WatchesStartedApartLookOnTheirOwnPace) {
    TestGame g;
    g.Place(StraightTrack(2, 0.05f));
    g.behaviour(0)->ResetDomino();
    g.Frames(30);
    g.behaviour(1)->ResetDomino();
    g.body(0)->SetLocalEulerAngles({340, 0, 0});
    g.body(1)->SetLocalEulerAngles({340, 0, 0});
    int seenAt[2] = {-1, -1};
    for (int frame = 1; frame <= 150; ++frame) {
        g.Frames(1);
        for (std::size_t i = 0; i < 2; ++i) {
            if (seenAt[i] < 0 && g.behaviour(i)->toppled) seenAt[i] = frame;
        }
    }
    EXPECT_EQ(seenAt[0], 30);  // started 30 frames before the tilt
    EXPECT_EQ(seenAt[1], 60);
    EXPECT_EQ(g.board().toppledCount, 2);
}

// A watch started over on a domino that already lies reports it again at its
// first look, though the domino has not moved since.
TEST(DominoBehavior, WatchStartedOverOnALyingDominoReportsItAgain) {
    TestGame g;
    g.Place(StraightTrack(2, 0.05f));
    g.body(0)->SetLocalEulerAngles({340, 0, 0});
    g.Frames(62);
    ASSERT_EQ(g.board().toppledCount, 1);
    g.behaviour(0)->ResetDomino();
    g.behaviour(1)->ResetDomino();
    g.Frames(59);
    EXPECT_FALSE(g.behaviour(0)->toppled);
    g.Frames(2);
    EXPECT_TRUE(g.behaviour(0)->toppled);
    EXPECT_FALSE(g.behaviour(1)->toppled);
    EXPECT_EQ(g.board().toppledCount, 2);
}

TEST(DominoBehavior, HitVolumeGrowsWithImpactSpeed) {
    struct Case {
        float damage;
        float volume;  // negative: silent
    } cases[] = {{0.1f, -1}, {0.2f, -1}, {0.3f, 0.5f}, {0.4f, 1}, {5.0f, 1}};
    TestGame g;
    g.Place(StraightTrack(1));
    DominoBehavior* b = g.behaviour(0);
    ty::AudioManager& audio = g.game().audio();
    for (const auto& c : cases) {
        const int64_t before = audio.PlayedCount();
        b->ApplyDamage(c.damage);
        const bool played = audio.PlayedCount() == before + 1;
        EXPECT_EQ(played, c.volume >= 0) << c.damage;
        if (c.volume >= 0) {
            EXPECT_NEAR(b->VolumeForDamage(c.damage), c.volume, 1e-5f) << c.damage;
            EXPECT_EQ(audio.PlayedRuns().back().group, "DominoHit");
        }
    }
}

// A domino taken back by the pool and handed out again (undo, redo, a scene
// move) must still report its topples.
TEST(DominoBehavior, DominoReusedFromThePoolReportsTopples) {
    TestGame g;
    g.Place(StraightTrack(2));
    ty::Object* before = g.board().dominoObjects[0];
    g.board().FinishMovingScene();  // back to the pool and out again
    g.Frames(1);
    ASSERT_EQ(g.board().dominoObjects[0]->childCount(), 1u);
    EXPECT_TRUE(g.board().dominoObjects[0] == before || g.board().dominoObjects[1] == before);
    EXPECT_TRUE(g.behaviour(0)->watching());
    g.body(0)->SetLocalEulerAngles({340, 0, 0});
    g.Frames(62);
    EXPECT_EQ(g.board().toppledCount, 1);
}

}  // namespace
}  // namespace Orvane::Toppleyard
