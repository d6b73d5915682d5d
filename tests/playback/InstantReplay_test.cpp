#include "playback/InstantReplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "playback/ChainPhysics.h"
#include "playback/FallRecording.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

constexpr int kDominoes = 30;

bool SameBits(const ty::Pose& a, const ty::Pose& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<ty::Pose> BodyPoses(TestGame& g) {
    std::vector<ty::Pose> poses;
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i)
        poses.push_back({g.body(i)->position(), g.body(i)->rotation()});
    return poses;
}

// The dominoes whose shown pose differs from `expected` by more than the recording keeps
// (bit for bit where `exact`). The angle between two rotations is read through a float
// acos, good to some hundredths of a degree.
std::vector<std::size_t> Differing(TestGame& g, const std::vector<ty::Pose>& expected,
                                   bool exact = false) {
    std::vector<std::size_t> out;
    const std::vector<ty::Pose> now = BodyPoses(g);
    for (std::size_t i = 0; i < now.size() && i < expected.size(); ++i) {
        const bool near = ty::Distance(now[i].position, expected[i].position) <=
                              FallRecording::kKeepMetres * 1.001f &&
                          ty::AngleBetween(now[i].rotation, expected[i].rotation) <=
                              FallRecording::kKeepDegrees + 0.05f;
        if (exact ? !SameBits(now[i], expected[i]) : !near) out.push_back(i);
    }
    return out;
}

InstantReplay& Replay(TestGame& g) {
    return *g.game().content().replay;
}

// A straight track played to its end at one frame per physics step; the poses shown
// after every step, by step.
struct PlayedFall {
    std::map<std::uint64_t, std::vector<ty::Pose>> shown;
};

void OpenTrack(TestGame& g, int count) {
    g.board().LoadTrackCallback(WriteLayoutText(StraightTrack(count)).value());
    ASSERT_TRUE(g.Run("until board.objects == " + std::to_string(count) + " 10\nframes 2"));
}

void PlayToTheEnd(TestGame& g, PlayedFall& played) {
    ASSERT_TRUE(g.PlaceBoard());
    OpenTrack(g, kDominoes);
    const std::vector<ty::Pose> standing = BodyPoses(g);
    ASSERT_TRUE(g.Run("press playbtn/play"));
    const ChainPhysics* fall = g.board().Fall();
    ASSERT_NE(fall, nullptr);
    played.shown[0] = standing;
    auto allFrozen = [&] {
        for (std::size_t i = 0; i < fall->dominoes(); ++i)
            if (!fall->Frozen(i)) return false;
        return true;
    };
    for (int frame = 0; frame < 240 * 12 && !allFrozen(); ++frame) {
        g.Frames(1, 1.0f / 240);
        played.shown[fall->steps()] = BodyPoses(g);
    }
    ASSERT_TRUE(allFrozen());
}

// The replay shows, at every step play showed, the poses play showed, to the recording's
// resolution (FallRecording::kKeepMetres and kKeepDegrees); from the knock (the dominoes
// standing, exactly) to the last move (the fall as it lies).
TEST(InstantReplay, MatchesThePlayedFallPoseForPose) {
    TestGame g;
    PlayedFall played;
    PlayToTheEnd(g, played);
    const ChainPhysics* fall = g.board().Fall();
    const std::uint64_t heldAt = fall->steps();
    const FallRecording& recording = g.board().FallRecord();
    EXPECT_EQ(Replay(g).running(), false);

    ASSERT_TRUE(g.Run("press playback/replay"));
    EXPECT_TRUE(g.Get<bool>("replay.running"));
    EXPECT_DOUBLE_EQ(g.Get<double>("replay.length"), recording.lengthSeconds());
    EXPECT_GT(recording.lengthSeconds(), 0.5);
    EXPECT_TRUE(Differing(g, played.shown.at(0), true).empty()) << "standing at the knock";

    // Frames of a sixtieth at speed 1: four steps each.
    int compared = 0, frames = 0;
    while (Replay(g).time() < Replay(g).length()) {
        g.Frames(1);
        ++frames;
        const double steps = Replay(g).time() / (1.0 / 240) + 1e-6;
        const auto step = static_cast<std::uint64_t>(std::floor(steps));
        auto it = played.shown.find(step);
        if (it == played.shown.end()) continue;
        ASSERT_TRUE(Differing(g, it->second).empty()) << "at step " << step;
        ++compared;
    }
    // Play showed every step, so every frame of the replay is compared: over a second of it.
    EXPECT_EQ(compared, frames);
    EXPECT_GT(compared, 60);
    // At the end: the fall as it lies, which is where it was held.
    EXPECT_TRUE(Differing(g, played.shown.at(heldAt)).empty());
    // The fall itself did not go on meanwhile.
    EXPECT_EQ(fall->steps(), heldAt);
    EXPECT_TRUE(g.Get<bool>("replay.running")) << "it holds its last pose";
}

// The scrub bar puts the replay at its share of the length: 0 the knock, 0.5 the step
// half way, 1 the last move.
TEST(InstantReplay, ScrubsToTheStepOfItsShare) {
    TestGame g;
    PlayedFall played;
    PlayToTheEnd(g, played);
    ASSERT_TRUE(g.Run("press playback/replay\npress playback/pause"));
    const double length = Replay(g).length();
    const std::uint64_t last = g.board().FallRecord().lastStep();
    struct Case {
        const char* share;
        std::uint64_t step;
    } cases[] = {
        {"1", last},
        {"0", 0},
        {"0.5", static_cast<std::uint64_t>(std::floor(0.5 * length * 240 + 1e-6))},
        {"0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        ASSERT_TRUE(g.Run(std::string("slide replay/scrub ") + c.share + "\nframes 1"));
        const auto seen = played.shown.lower_bound(c.step);
        ASSERT_NE(seen, played.shown.end());
        // The step shown is the one asked for, or the last step play showed before it
        // (a step in which nothing moved shows what the step before showed).
        auto at = played.shown.upper_bound(c.step);
        --at;
        EXPECT_TRUE(Differing(g, at->second).empty()) << "step " << c.step;
        EXPECT_NEAR(g.Get<double>("replay.time"), std::stod(c.share) * length, 1e-9);
    }
    EXPECT_GT(g.Get<double>("replay.length"), 0);
}

// Pause holds the replay; the speed slider sets its pace, as it sets the game's.
TEST(InstantReplay, RunsAtTheSpeedSliderAndHoldsWhilePaused) {
    TestGame g;
    PlayedFall played;
    PlayToTheEnd(g, played);
    struct Case {
        const char* lines;
        double perFrame;  // replay seconds per frame of a sixtieth
    } cases[] = {
        {"", 1.0 / 60},
        {"slide timescale/slider 0.5", 0.5 / 60},
        {"slide timescale/slider 2", 2.0 / 60},
        {"press playback/pause", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ASSERT_TRUE(g.Run("press playback/replay"));
        ASSERT_TRUE(g.Run(c.lines));
        const double before = Replay(g).time();
        g.Frames(10);
        EXPECT_NEAR(Replay(g).time() - before, 10 * c.perFrame, 1e-5);
        EXPECT_TRUE(Replay(g).running());
        if (c.perFrame == 0) {
            ASSERT_TRUE(g.Run("press playback/pause"));
        }
        ASSERT_TRUE(g.Run("slide timescale/slider 1"));
    }
}

// Stop and Rewind leave the replay; Rewind's new fall is recorded afresh.
TEST(InstantReplay, StopAndRewindLeaveIt) {
    for (const char* button : {"playback/stop", "playback/reset"}) {
        SCOPED_TRACE(button);
        TestGame g;
        PlayedFall played;
        PlayToTheEnd(g, played);
        ASSERT_TRUE(g.Run("press playback/replay\nframes 30"));
        ASSERT_TRUE(g.Get<bool>("replay.running"));
        EXPECT_TRUE(g.Get<bool>("panels.replay"));
        ASSERT_TRUE(g.Run(std::string("press ") + button + "\nframes 2"));
        EXPECT_FALSE(g.Get<bool>("replay.running"));
        EXPECT_FALSE(g.board().Replaying());
        ASSERT_TRUE(g.Run("wait 5"));
        EXPECT_FALSE(g.Get<bool>("replay.running"));
        if (std::string(button) == "playback/reset") {
            // The new fall runs and is being recorded from its own start.
            ASSERT_NE(g.board().Fall(), nullptr);
            EXPECT_GT(g.board().FallRecord().lastStep(), 0u);
            EXPECT_LE(g.board().FallRecord().lastStep(), g.board().Fall()->steps());
        } else {
            EXPECT_EQ(g.board().Fall(), nullptr);
            EXPECT_FALSE(g.Control("playback/replay")->object().activeInHierarchy() &&
                         ty::ui::IsVisible(*g.Control("playback/replay")) && g.board().CanReplay());
        }
    }
}

// Before a run there is nothing to replay: the button does nothing.
TEST(InstantReplay, NeedsARunThatHasStarted) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    OpenTrack(g, 5);
    EXPECT_FALSE(g.board().CanReplay());
    Replay(g).Begin();
    EXPECT_FALSE(Replay(g).running());
    EXPECT_FALSE(g.Get<bool>("replay.running"));
}

// Memory grows with what moves, never with time: bytes by the moving steps and poses
// kept, and nothing more while the fallen board rests.
TEST(InstantReplay, RecordingCostsBytesPerMovingStepNotTime) {
    TestGame g;
    PlayedFall played;
    PlayToTheEnd(g, played);
    const FallRecording& r = g.board().FallRecord();
    EXPECT_EQ(r.bytes(), kDominoes * FallRecording::kBytesPerDomino +
                             r.movingSteps() * FallRecording::kBytesPerMovingStep +
                             r.moves() * FallRecording::kBytesPerMove);
    // At most every domino's pose in every moving step.
    EXPECT_LE(r.moves(), r.movingSteps() * kDominoes);
    EXPECT_LE(r.movingSteps(), r.lastStep());
    EXPECT_FALSE(r.full());
    const std::size_t bytes = r.bytes();
    const std::size_t allocated = r.allocatedBytes();
    ASSERT_TRUE(g.Run("wait 10"));
    EXPECT_EQ(r.bytes(), bytes);
    EXPECT_EQ(r.allocatedBytes(), allocated);
}

}  // namespace
}  // namespace Orvane::Toppleyard
