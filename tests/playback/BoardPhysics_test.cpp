#include "playback/BoardPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/LayoutText.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

int Played(Game& game, const std::string& group) {
    int64_t n = 0;
    for (const auto& run : game.audio().PlayedRuns()) {
        if (run.group == group) n += run.count;
    }
    return static_cast<int>(n);
}

TEST(BoardPhysics, AllToppledSoundPlaysOnceAtTheLastReport) {
    TestGame g;
    g.Place(StraightTrack(4));
    for (int i = 1; i <= 6; ++i) {
        g.board().HandleToppled();
        EXPECT_EQ(Played(g.game(), "DominoesToppled"), i >= 4 ? 1 : 0) << "after report " << i;
    }
}

TEST(BoardPhysics, DominoesPerFrameRoundsHalvesToEven) {
    struct Case {
        float frame;
        int32_t count;
        int32_t perFrame;
    } cases[] = {{1.0f / 32, 16, 0},  {1.0f / 32, 48, 2},  {1.0f / 32, 80, 2},
                 {1.0f / 32, 112, 4}, {1.0f / 60, 300, 5}, {1.0f / 32, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(DominoesPerFrame(c.frame, c.count, 1.0f), c.perFrame) << c.count;
    }
}

TEST(BoardPhysics, MoveHomeSpreadsTheDominoesOverFrames) {
    // The dominoes out of place, as after a run: the move home starts a few
    // of them a frame, the last domino first, never all in one frame.
    struct Case {
        int count;
        float frame;
        int rounded;   // the count a frame worked out, as logged
        int perFrame;  // the most that start in one frame
    } cases[] = {
        {16, 1.0f / 32, 0, 1},  // 0.5 a frame rounds to 0: one a frame all the same
        {120, 1.0f / 60, 2, 2},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.Place(StraightTrack(c.count));
        const Vec3 away{0, 0.05f, 0};
        const auto n = static_cast<std::size_t>(c.count);
        for (std::size_t i = 0; i < n; ++i) g.body(i)->SetLocalPosition(away);
        g.board().ResetDominoes(false, 1.0f);
        // The frame in which each domino first leaves its place.
        std::vector<int> started(n, -1);
        for (int frame = 0; frame < 400; ++frame) {
            g.Frames(1, c.frame);
            for (std::size_t i = 0; i < n; ++i) {
                if (started[i] < 0 && Length(g.body(i)->localPosition() - away) > 0)
                    started[i] = frame;
            }
        }
        std::map<int, int> startsInFrame;
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_GE(started[i], 0) << c.count << " dominoes: domino " << i << " never moved";
            ++startsInFrame[started[i]];
            if (i + 1 < n) {
                EXPECT_GE(started[i], started[i + 1]) << c.count << ": domino " << i;
            }
        }
        const int frames = (c.count + c.perFrame - 1) / c.perFrame;
        EXPECT_EQ(static_cast<int>(startsInFrame.size()), frames) << c.count;
        EXPECT_EQ(startsInFrame.rbegin()->first - startsInFrame.begin()->first + 1, frames)
            << c.count << ": one frame after another";
        for (const auto& [frame, starts] : startsInFrame) {
            EXPECT_LE(starts, c.perFrame) << c.count << " dominoes, frame " << frame;
        }
        EXPECT_EQ(g.LogCount("domsperframe:" + std::to_string(c.rounded)), 1) << c.count;
    }
}

void ExpectStandingAndReset(TestGame& g) {
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i) {
        const Vec3 p = g.body(i)->localPosition();
        EXPECT_NEAR(Length(p), 0, 1e-5f) << i;
        const Quat home = ty::FromEuler(-90, 0, 0);
        EXPECT_GT(std::fabs(Dot(g.body(i)->localRotation(), home)), 0.99999f) << i;
        EXPECT_FALSE(g.behaviour(i)->toppled) << i;
        EXPECT_TRUE(g.rigidBody(i)->isKinematic()) << i;
    }
    EXPECT_EQ(g.board().Fall(), nullptr) << "nothing is simulated until the next knock";
    EXPECT_EQ(g.board().toppledCount, 0);
}

TEST(BoardPhysics, MoveBackIntoPlaceStandsEveryDominoAndRestoresTheTimeScale) {
    TestGame g;
    g.Place(StraightTrack(40));
    SceneController& hub = g.game().controller();
    hub.SetTimeScale(0.5f);
    g.board().Knock(nullptr);
    g.Frames(60 * 4);
    ASSERT_GT(g.board().toppledCount, 5);
    g.board().ResetDominoes(false, 1.0f);
    int frames = 0;
    bool sawPausedAtSpeedOne = false;
    do {
        g.Frames(1);
        if (hub.scenePaused && g.game().world().time().timeScale == 1) sawPausedAtSpeedOne = true;
    } while (hub.scenePaused && ++frames < 1000);
    EXPECT_TRUE(sawPausedAtSpeedOne);
    EXPECT_FALSE(hub.scenePaused);
    EXPECT_FLOAT_EQ(g.game().world().time().timeScale, 0.5f);
    ExpectStandingAndReset(g);
    // The chain can be knocked again, all the way.
    g.board().Knock(nullptr);
    g.Frames(60 * 8);
    EXPECT_EQ(g.board().toppledCount, 40);
}

TEST(BoardPhysics, MoveStartedWhilePausedKeepsTheStoredTimeScale) {
    TestGame g;
    g.Place(StraightTrack(10));
    SceneController& hub = g.game().controller();
    hub.SetTimeScale(0.7f);
    hub.PauseScene();
    ASSERT_FLOAT_EQ(hub.currentTimeScale, 0.7f);
    g.board().ResetDominoes(false, 1.0f);
    g.Frames(60 * 3);
    EXPECT_FALSE(hub.scenePaused);
    EXPECT_FLOAT_EQ(g.game().world().time().timeScale, 0.7f);
}

TEST(BoardPhysics, KnockSwitchesStandingDominoesOnAndLeavesFrozenOnesFrozen) {
    TestGame g;
    g.Place(StraightTrack(3, 0.1f));  // too far apart to touch
    g.board().Knock(nullptr);
    g.Frames(2);
    const ChainPhysics* fall = g.board().Fall();
    ASSERT_NE(fall, nullptr);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(fall->IsDynamic(i)) << i;
    g.Frames(60 * 5);
    ASSERT_TRUE(g.behaviour(0)->resting);
    const Vec3 lying = g.body(0)->position();
    // Knocking the third leaves the frozen first one where it lies.
    g.board().Knock(g.rigidBody(2));
    EXPECT_EQ(g.board().Fall(), fall) << "the same fall goes on";
    g.Frames(60 * 3);
    EXPECT_TRUE(fall->Frozen(0));
    EXPECT_FALSE(fall->IsDynamic(0));
    EXPECT_NEAR(Length(g.body(0)->position() - lying), 0, 1e-6f);
    EXPECT_TRUE(g.behaviour(2)->toppled);
    EXPECT_FALSE(g.behaviour(1)->toppled);
    EXPECT_EQ(g.LogCount("info: Knock"), 2);
}

TEST(BoardPhysics, MoveHomeTouchesOnlyObjectsThatExist) {
    TestGame g;
    g.Place(StraightTrack(10));
    // A spawn pass still adding: fewer objects than records.
    auto extra = StraightTrack(5, 0.019f, 0.5f).layout;
    for (auto& d : extra) g.board().currentLayout.layout.push_back(d);
    g.board().ResetDominoes(false, 1.0f);
    g.Frames(60 * 3);
    EXPECT_EQ(g.board().toppledCount, 0);
    EXPECT_FALSE(g.game().controller().scenePaused);
}

// A straight run with copies of three of its dominoes standing where they stand: six
// dominoes inside another.
DominoLayout RunWithDoubles() {
    DominoLayout layout = StraightTrack(20);
    for (size_t i : {5u, 6u, 12u}) layout.layout.push_back(layout.layout[i]);
    return layout;
}

// The player learns at the play button that dominoes stand inside one another, once for
// each new count; a track without such dominoes says nothing.
TEST(BoardPhysics, OverlappingDominoesAreReportedWhenTheTrackIsPlayed) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    g.board().LoadTrackCallback(WriteLayoutText(RunWithDoubles()).value());
    g.Frames(30);
    EXPECT_EQ(g.board().CountOverlappingDominoes(), 6);
    ASSERT_TRUE(g.Run(R"(
        until panels.playbtn == true 5
        press playbtn/play
        frames 2
        expect notification.title == "Overlapping Dominoes"
    )"));
    const auto message = g.Get<std::string>("notification.message");
    EXPECT_NE(message.find("6 dominoes stand inside"), std::string::npos) << message;
    EXPECT_NE(message.find("3 of them stand still"), std::string::npos) << message;
    EXPECT_EQ(g.LogCount("Overlapping Dominoes"), 1);
    ASSERT_TRUE(g.Run("press notification/OK\nframes 2"));
    g.board().Knock(nullptr);
    g.Frames(2);
    EXPECT_EQ(g.LogCount("Overlapping Dominoes"), 1);

    TestGame clean;
    clean.Place(StraightTrack(20));
    EXPECT_EQ(clean.board().CountOverlappingDominoes(), 0);
    clean.board().Knock(nullptr);
    clean.Frames(2);
    EXPECT_EQ(clean.LogCount("Overlapping Dominoes"), 0);
}

// Play pressed while runs are still dropping in: the drop-in ends at once and every domino
// joins the chain, as the check says they do.
TEST(BoardPhysics, PlayWhileARunStillDropsInKnocksTheWholeChain) {
    for (int later : {1, 6, 20}) {
        SCOPED_TRACE(later);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        ASSERT_TRUE(g.Run(R"(
            press addDominoBtn/open
            toggle segments/STRAIGHT on
            press tool/confirm
            frames 2
            press tool/confirm
            frames 2
            press tool/confirm
            press tool/done
        )"));
        g.Frames(later);
        ASSERT_TRUE(g.Run("press playbtn/play\nwait 6"));
        EXPECT_EQ(g.Get<int>("board.objects"), 31);
        EXPECT_EQ(g.Get<int>("board.toppled"), 31);
    }
}

// Rewind pressed again while the dominoes are still on their way home knocks a track whose
// dominoes stand clear at home: no overlap is reported, and every domino falls.
TEST(BoardPhysics, RewindTwiceInQuickSuccessionReportsNoOverlap) {
    for (int apart : {20, 25, 30}) {
        SCOPED_TRACE(apart);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        ASSERT_TRUE(g.Run(R"(
            press addDominoBtn/open
            toggle segments/STRAIGHT on
            press tool/confirm
            wait 1
            press tool/confirm
            wait 1
            press tool/confirm
            wait 2
            press tool/done
            press playbtn/play
            wait 5
            expect board.toppled == 31
            press playback/reset
        )"));
        g.Frames(apart);
        ASSERT_TRUE(g.Run("press playback/reset\nwait 6"));
        EXPECT_EQ(g.LogCount("Overlapping Dominoes"), 0);
        EXPECT_TRUE(g.Dump()["notification"].is_null());
        EXPECT_EQ(g.Get<int>("board.toppled"), 31);
    }
}

// The copies, each inside a domino before it, take no part in the fall: no body while the
// track is played, their bodies back, kinematic, once the dominoes are sent home, and a
// copy the pool hands out again has its body as the template built it.
TEST(BoardPhysics, DominoesInsideOnesBeforeThemHaveNoBodyUntilSentHome) {
    TestGame g;
    g.Place(RunWithDoubles());
    const std::vector<std::size_t> copies{20, 21, 22};
    g.board().Knock(nullptr);
    g.Frames(2);
    EXPECT_EQ(g.board().LeftOutDominoes(), 3);
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i) {
        const bool copy = std::find(copies.begin(), copies.end(), i) != copies.end();
        EXPECT_EQ(g.rigidBody(i)->hasBody(), !copy) << i;
    }
    g.Frames(60);
    const Quat home = ty::FromEuler(kDominoBodyHomeEuler);
    for (std::size_t i : copies) {
        EXPECT_FALSE(g.rigidBody(i)->hasBody()) << i;
        EXPECT_FALSE(g.board().Fall()->HasBody(i)) << i;
        // They stand still where they were placed while the dominoes they stand in fall.
        EXPECT_EQ(Length(g.body(i)->localPosition()), 0.0f) << i;
        EXPECT_GT(std::fabs(Dot(g.body(i)->localRotation(), home)), 1 - 1e-6f) << i;
        EXPECT_FALSE(g.behaviour(i)->toppled) << i;
    }
    for (std::size_t i : {5u, 6u, 12u}) EXPECT_TRUE(g.board().Fall()->Toppled(i)) << i;

    g.board().ResetDominoes(false, 1.0f);
    g.Frames(60 * 3);
    EXPECT_EQ(g.board().LeftOutDominoes(), 0);
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i) {
        EXPECT_TRUE(g.rigidBody(i)->hasBody()) << i;
        EXPECT_TRUE(g.rigidBody(i)->isKinematic()) << i;
    }
    EXPECT_EQ(g.board().Fall(), nullptr);

    g.board().Knock(nullptr);
    g.Frames(2);
    ASSERT_FALSE(g.rigidBody(20)->hasBody());
    g.Place(StraightTrack(23));
    for (std::size_t i = 0; i < g.board().dominoObjects.size(); ++i)
        EXPECT_TRUE(g.rigidBody(i)->hasBody()) << i;
}

// A track opened on a placed board, every domino standing.
void OpenTrack(TestGame& g, const DominoLayout& layout) {
    g.board().LoadTrackCallback(WriteLayoutText(layout).value());
    ASSERT_TRUE(
        g.Run("until board.objects == " + std::to_string(layout.layout.size()) + " 10\nframes 2"));
}

// The rest rule counts simulated time, as every rule of the fall does: slow motion, a
// pause on the way and another frame rate change nothing of which dominoes fall, after
// which step of the fall each topples, or after which step each is frozen where it lies.
TEST(BoardPhysics, PauseSlowMotionAndFrameRateChangeNothingOfTheFall) {
    struct Drive {
        const char* name;
        float frame;
        const char* before;  // lines before the play button
        int pauseAt;         // frame of a pause of two real seconds, if above 0
    } drives[] = {
        {"60 fps", 1.0f / 60, "", 0},
        {"slow motion", 1.0f / 60, "slide timescale/slider 0.15", 0},
        {"paused", 1.0f / 60, "", 30},
        {"30 fps and double speed", 1.0f / 30, "slide timescale/slider 2", 0},
    };
    constexpr std::uint64_t kSteps = 6 * 240;
    std::vector<std::int64_t> topples, freezes;
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.name);
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        OpenTrack(g, StraightTrack(30));
        ASSERT_TRUE(g.Run(d.before));
        ASSERT_TRUE(g.Run("press playbtn/play"));
        const ChainPhysics* fall = g.board().Fall();
        ASSERT_NE(fall, nullptr);
        for (int frame = 0; fall->steps() < kSteps; ++frame) {
            if (frame == d.pauseAt) {
                ASSERT_TRUE(g.Run("press playback/pause"));
                g.Frames(static_cast<int>(2 / d.frame), d.frame);
                ASSERT_TRUE(g.Run("press playback/pause"));
            }
            g.Frames(1, d.frame);
        }
        // Each as seen by step kSteps (the last frame may have run a few more).
        std::vector<std::int64_t> seenTopples, seenFreezes;
        for (std::size_t i = 0; i < 30; ++i) {
            auto seen = [](std::int64_t step) {
                return step != ChainPhysics::kNever && static_cast<std::uint64_t>(step) <= kSteps
                           ? step
                           : ChainPhysics::kNever;
            };
            seenTopples.push_back(seen(fall->toppleSteps()[i]));
            seenFreezes.push_back(seen(fall->freezeSteps()[i]));
            ASSERT_NE(seenFreezes.back(), ChainPhysics::kNever) << "domino " << i << " froze";
            EXPECT_TRUE(g.behaviour(i)->resting) << i;
        }
        if (topples.empty()) {
            topples = seenTopples;
            freezes = seenFreezes;
        }
        EXPECT_EQ(seenTopples, topples);
        EXPECT_EQ(seenFreezes, freezes);
    }
}

int HitsPlayed(TestGame& g) {
    return Played(g.game(), std::string(DominoBehavior::kHitSound));
}

// The hit sounds are the fall's: a domino knocked onto the floor and into the next one is
// heard, in the state dump too; physics on without a push touches nothing and is silent.
TEST(BoardPhysics, HitSoundsComeFromTheContactsOfTheFall) {
    for (const bool push : {true, false}) {
        SCOPED_TRACE(push ? "knocked" : "no push");
        TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        OpenTrack(g, StraightTrack(2));
        EXPECT_EQ(HitsPlayed(g), 0) << "building is silent";
        if (!push) g.board().knockImpulse = {};
        ASSERT_TRUE(g.Run("press playbtn/play\nwait 3"));
        ASSERT_NE(g.board().Fall(), nullptr);
        EXPECT_EQ(g.board().Fall()->toppled(), push ? 2 : 0);
        if (push) {
            // At least a hit of the first on the second and of each on the floor.
            EXPECT_GE(HitsPlayed(g), 3);
            EXPECT_TRUE(g.Run("expect audio.played contains DominoHit"));
        } else {
            EXPECT_EQ(HitsPlayed(g), 0);
        }
    }
}

// The fall is of the dominoes on the board when it started: once they leave the board (a
// track opened, the board moved) it ends, and the next knock starts a fall of the new ones.
TEST(BoardPhysics, TheFallEndsWhenItsDominoesLeaveTheBoard) {
    TestGame g;
    g.Place(StraightTrack(20));
    g.board().Knock(nullptr);
    g.Frames(30);
    ASSERT_NE(g.board().Fall(), nullptr);
    ASSERT_GT(g.board().Fall()->toppled(), 0);
    g.Place(StraightTrack(6));
    EXPECT_EQ(g.board().Fall(), nullptr);
    g.Frames(60);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Length(g.body(i)->localPosition()), 0.0f) << i;
    g.board().Knock(nullptr);
    ASSERT_NE(g.board().Fall(), nullptr);
    EXPECT_EQ(g.board().Fall()->dominoes(), 6u);
    g.Frames(60 * 3);
    EXPECT_EQ(g.board().Fall()->toppled(), 6);
    EXPECT_EQ(g.board().toppledCount, 6);
}

}  // namespace
}  // namespace Orvane::Toppleyard
