/*
 * Checks the easing curves by themselves, then runs tweens inside a real World and looks at what
 * they leave behind. A case starts tweens through world.tweens(), lets Frames step the frame loop
 * that advances them, and then reads positions, callback values or ActiveCount. Callbacks write to
 * locals of the test by reference, so a tween may run only while those locals live. Object-bound
 * tweens also depend on when the world destroys their target, which several cases place at exact
 * points of the frame.
 */
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Assert.h"

#include "platform/World.h"

namespace ty {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(Ease, EndpointsMidpointsAndShapes) {
    for (Ease e : {Ease::Linear, Ease::QuartInOut, Ease::QuartOut}) {
        // The ends are compared exactly, not nearly: a finished tween has to land on its end value
        // without a rounding error.
        EXPECT_EQ(ApplyEase(e, 0), 0.0f);
        EXPECT_EQ(ApplyEase(e, 1), 1.0f);
        EXPECT_EQ(ApplyEase(e, -1), 0.0f);  // clamped
        EXPECT_EQ(ApplyEase(e, 2), 1.0f);
    }
    EXPECT_NEAR(ApplyEase(Ease::QuartInOut, 0.5f), 0.5f, 1e-6f);
    // A quarter of the way gives 8 * 0.25^4 = 0.03125, and three quarters mirrors it at 0.96875.
    EXPECT_NEAR(ApplyEase(Ease::QuartInOut, 0.25f), 8 * 0.25f * 0.25f * 0.25f * 0.25f, 1e-6f);
    EXPECT_NEAR(ApplyEase(Ease::QuartInOut, 0.75f), 1 - 8 * 0.25f * 0.25f * 0.25f * 0.25f, 1e-6f);
    // Ease-out is fast first: well past the middle at a quarter.
    EXPECT_NEAR(ApplyEase(Ease::QuartOut, 0.25f), 1 - 0.75f * 0.75f * 0.75f * 0.75f, 1e-6f);
    EXPECT_GT(ApplyEase(Ease::QuartOut, 0.25f), 0.6f);
}

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        // The log still keeps its messages with echo off; the capacity case finds one through
        // Contains.
        world.log().SetEcho(false);
        target = world.CreateObject("t");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    World world;
    // Owned by the world. Once destroyed and past the next destruction phase it must not be read.
    Object* target;
};

TEST_F(TweenTest, MoveReachesItsEndAndCompletesOnceOnTheLastFrame) {
    int done = 0;
    std::uint64_t doneFrame = 0;
    TweenOptions o;
    o.ease = Ease::QuartInOut;
    o.onComplete = [&] {
        ++done;
        doneFrame = world.time().frame;
    };
    // One second is 60 frames. The 70 frames run below go ten past the end, so a completion that
    // repeated would raise done above 1.
    world.tweens().MoveLocal(target, {2, 4, 6}, 1.0f, o);
    Frames(30);
    // The curve is steepest here, so a slip of one frame would move x by about 0.13, far outside
    // the tolerance.
    EXPECT_NEAR(target->localPosition().x, 1.0f, 0.01f);  // the eased midpoint
    Frames(40);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(doneFrame, 60u);
    EXPECT_NEAR(target->localPosition().y, 4.0f, 1e-5f);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhileGameTimeStands) {
    world.time().timeScale = 0;
    // No tween here yields -1, so reading 0 afterwards proves the stopped tween was still applied,
    // at its start value.
    float scaled = -1, real = -1;
    world.tweens().Value(nullptr, 0, 1, 0.5f, [&](float v) { scaled = v; });
    TweenOptions o;
    o.ignoreTimeScale = true;
    world.tweens().Value(
        nullptr, 0, 1, 0.5f, [&](float v) { real = v; }, o);
    Frames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(real, 1.0f, 1e-6f);
}

TEST_F(TweenTest, CapacityRefusalIsLogged) {
    world.tweens().Init(2);
    EXPECT_NE(world.tweens().Value(nullptr, 0, 1, 1, [](float) {}), 0u);
    EXPECT_NE(world.tweens().Value(nullptr, 0, 1, 1, [](float) {}), 0u);
    // A refused tween gets the id 0, which is never given to the two accepted ones.
    EXPECT_EQ(world.tweens().Value(nullptr, 0, 1, 1, [](float) {}), 0u);
    EXPECT_TRUE(world.log().Contains("capacity"));
}

TEST_F(TweenTest, CancelledTweenFreesItsRoomAtOnce) {
    world.tweens().Init(1);
    TweenId id = world.tweens().Value(nullptr, 0, 1, 1, [](float) {});
    world.tweens().Cancel(id);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
    EXPECT_NE(world.tweens().Value(nullptr, 0, 1, 1, [](float) {}), 0u);
}

TEST_F(TweenTest, TweenOnDestroyedObjectEndsSilently) {
    int applied = 0, done = 0;
    TweenOptions o;
    o.onComplete = [&] { ++done; };
    world.tweens().Value(
        target, 0, 1, 1, [&](float) { ++applied; }, o);
    world.tweens().MoveLocal(target, {1, 1, 1}, 1);
    Frames(2);
    // The two frames before this account for both calls. The 120 after it would be ample for a one
    // second tween to finish, so done staying 0 shows it was dropped, not completed.
    world.Destroy(target);
    Frames(120);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

// The target is freed in the destruction phase of the frame in which it was
// destroyed (here by another object's clean-up), before any tween update saw
// it destroyed: the tween must still end without touching it.
TEST_F(TweenTest, TweenOnObjectFreedInTheSameDestructionPassEndsSilently) {
    class DestroysOnDestroy : public Component {
    public:
        Object* victim = nullptr;
        void OnDestroy() override { world().Destroy(victim); }
    };
    Object* killer = world.CreateObject("killer");
    killer->AddComponent<DestroysOnDestroy>()->victim = target;
    int applied = 0;
    world.tweens().Value(target, 0, 1, 1, [&](float) { ++applied; });
    Frames(1);
    // Render comes after the destruction phase, so a killer destroyed in frame 2 is cleaned up in
    // frame 3, after that frame's tweens. This gives three applied calls, in frames 1, 2 and 3,
    // and none in frame 4.
    world.render = [&] {
        if (world.time().frame == 2) world.Destroy(killer);
    };
    Frames(3);
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CancelAllEndsOnlyThatObjectsTweens) {
    Object* other = world.CreateObject("o");
    world.tweens().MoveLocal(target, {1, 0, 0}, 1);
    world.tweens().MoveLocal(other, {1, 0, 0}, 1);
    world.tweens().CancelAll(target);
    Frames(60);
    // Cancelling leaves the object where it is; it does not jump to the end value.
    EXPECT_EQ(target->localPosition().x, 0.0f);
    EXPECT_NEAR(other->localPosition().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, CapacitySetFromATweenKeepsThatTweenRunning) {
    world.tweens().Init(1);
    std::vector<float> seen;
    // Two frames long, so the values are exactly 0.5 and 1, and the third frame must add nothing.
    world.tweens().Value(nullptr, 0, 1, 2 * kFrame, [&](float v) {
        world.tweens().Init(4096);  // must not move the tween being applied
        seen.push_back(v);
    });
    Frames(3);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(world.tweens().capacity(), 4096u);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

#if TY_CHECKS_ON
TEST_F(TweenTest, AdvancedFromInsideATweenNamesTheFix) {
    // The threadsafe style runs the test binary anew for the child process instead of continuing
    // from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    world.tweens().Value(nullptr, 0, 1, 1, [&](float) { world.tweens().Update(kFrame, kFrame); });
    EXPECT_DEATH(Frames(1), "advance the tweens once a frame from the frame loop");
}
#endif

}  // namespace
}  // namespace ty
