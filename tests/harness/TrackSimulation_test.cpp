#include "harness/TrackSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "model/LayoutText.h"
#include "platform/Files.h"
#include "tests/GameTestKit.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

ty::SplineUser* Preset(SplineTemplates& t, const std::string& name) {
    if (name == "straight1") return t.straight1;
    if (name == "curveRightTiny") return t.curveRightTiny;
    if (name == "curveLeftTiny") return t.curveLeftTiny;
    if (name == "curveRightSm") return t.curveRightSm;
    if (name == "curveLeftSm") return t.curveLeftSm;
    if (name == "curveRight") return t.curveRight;
    return t.curveLeft;
}

// Every preset, and the diamond, between two straight runs carries the wave
// from the knock to the last domino, through the board, the pool and the
// dominoes' own components.
TEST(GameChain, EveryPresetAndTheDiamondToppleEndToEnd) {
    const char* shapes[] = {"straight1",   "curveRightTiny", "curveLeftTiny", "curveRightSm",
                            "curveLeftSm", "curveRight",     "curveLeft",     "diamond"};
    for (const char* shape : shapes) {
        TestGame g;
        g.Frames(1);
        SceneController& hub = g.game().controller();
        DominoLayout layout = StraightTrack(20);
        if (std::string(shape) == "diamond") {
            layout.Add(hub.patterns->GetDiamond(10, false));
        } else {
            layout.Add(hub.patterns->GetSpline(*Preset(*hub.templates, shape)));
        }
        layout.Add(hub.patterns->GetSpline(*hub.templates->straight1));
        PlaceTrackOnBoard(g.game(), layout);
        g.Frames(1);
        const ChainReport r = RunChain(g.game(), ChainOptions{});
        EXPECT_FALSE(r.stalled) << shape << " stalled at " << r.stallIndex << " of " << r.dominoes;
        EXPECT_EQ(r.toppled, r.dominoes) << shape;
        EXPECT_EQ(r.reported, r.dominoes) << shape;
    }
}

// The benchmarks' field: the wave runs along every row and round every half turn.
TEST(GameChain, SerpentineFieldToppleEndToEnd) {
    const DominoLayout field = SerpentineTrack(300);
    float left = 0, right = 0;
    for (const Domino& d : field.layout) {
        left = std::min(left, d.p.x);
        right = std::max(right, d.p.x);
    }
    ASSERT_GT(right - left, 0.5f);  // three rows and more, 0.3 m apart
    auto sim = SimulateLayout(field, ChainOptions{});
    ASSERT_TRUE(sim.ok) << sim.error;
    EXPECT_FALSE(sim.report.stalled) << "stalled at " << sim.report.stallIndex;
    EXPECT_EQ(sim.report.toppled, 300);
    EXPECT_EQ(sim.report.reported, 300);
}

TEST(GameChain, StandingBoardNeverMovesByItself) {
    TestGame g;
    g.Place(StraightTrack(120));
    // Physics on without a push, as for the dominoes far from a knock elsewhere on the board.
    g.board().knockImpulse = {};
    g.board().Knock(nullptr);
    g.Frames(1);
    ASSERT_NE(g.board().Fall(), nullptr);
    for (std::size_t i = 0; i < 120; ++i) ASSERT_TRUE(g.board().Fall()->IsDynamic(i)) << i;
    g.Frames(60 * 10);
    for (std::size_t i = 0; i < 120; ++i) {
        EXPECT_LT(Length(g.body(i)->localPosition()), 1e-4f) << i;
        EXPECT_FALSE(g.behaviour(i)->toppled) << i;
    }
    EXPECT_EQ(g.board().Fall()->toppled(), 0);
    EXPECT_EQ(g.board().toppledCount, 0);
}

// The steady wave along a straight run matches the rigid-domino model with
// friction between dominoes (van Leeuwen 2010) at three frictions.
TEST(GameChain, WaveSpeedFollowsTheModel) {
    struct Case {
        float friction;
        double model;
    } cases[] = {{0.1f, 1.128}, {0.2f, 0.989}, {0.3f, 0.877}};
    for (const auto& c : cases) {
        ChainOptions o;
        o.pairFriction = c.friction;
        auto sim = SimulateLayout(StraightTrack(80), o);
        ASSERT_TRUE(sim.ok) << sim.error;
        EXPECT_NEAR(sim.report.waveSpeed, c.model, 0.03 * c.model) << c.friction;
    }
}

TEST(GameChain, StallIsReportedWhereTheChainBreaks) {
    DominoLayout layout = StraightTrack(40);
    for (std::size_t i = 25; i < layout.layout.size(); ++i) layout.layout[i].p.z += 0.2f;  // a gap
    ChainOptions o;
    o.stallSeconds = 1.0f;
    auto sim = SimulateLayout(layout, o);
    ASSERT_TRUE(sim.ok);
    EXPECT_TRUE(sim.report.stalled);
    EXPECT_EQ(sim.report.stallIndex, 25);
    EXPECT_EQ(sim.report.toppled, 25);
    EXPECT_NEAR(sim.report.stallPosition.z, 25 * 0.019f + 0.2f, 1e-4f);
    EXPECT_TRUE(std::isnan(sim.report.waveSpeed));  // not 3 dominoes past 30
}

// A straight run of `count` from `start` heading `degrees` about the up axis (0: +z).
DominoLayout RunFrom(Vec3 start, float degrees, int32_t count) {
    DominoLayout layout;
    const Quat r = ty::AngleAxis(degrees, Vec3::Up());
    for (int32_t i = 0; i < count; ++i) {
        Domino d;
        d.p = start + ty::Rotate(r, Vec3{0, 0, 0.019f * static_cast<float>(i)});
        d.r = r;
        layout.layout.push_back(d);
    }
    return layout;
}

// A track file has no room: without one the chain runs past the edge of the room's floor
// and through where its furniture stands; in the room it stops at both, where they are.
TEST(TrackSimulation, RunsWithoutTheRoomUnlessAskedFor) {
    struct Case {
        const char* name;
        DominoLayout layout;
        bool room;
        bool stalls;
        float stallFrom, stallTo;  // along the run's heading, where the first standing one is
    } cases[] = {
        // The game's floor ends 500 m out; a domino or two hanging over the edge still falls.
        {"off the floor's edge", RunFrom({0, 0, 499.6f}, 0, 50), false, false, 0, 0},
        {"off the floor's edge", RunFrom({0, 0, 499.6f}, 0, 50), true, true, 499.9f, 500.2f},
        // A leg of the coffee table stands at x 1.575..1.625 across z = 0.75; the last ones
        // before it lean on it or on each other.
        {"through a table leg", RunFrom({1.0f, 0, 0.75f}, 90, 60), false, false, 0, 0},
        {"through a table leg", RunFrom({1.0f, 0, 0.75f}, 90, 60), true, true, 1.45f, 1.63f},
    };
    for (const Case& c : cases) {
        ChainOptions o;
        o.room = c.room;
        o.stallSeconds = 1.0f;
        auto sim = SimulateLayout(c.layout, o);
        ASSERT_TRUE(sim.ok) << sim.error;
        const ChainReport& r = sim.report;
        const std::string where = std::string(c.name) + (c.room ? ", in the room" : ", alone");
        EXPECT_EQ(r.stalled, c.stalls) << where << ": stalled at " << r.stallIndex;
        if (!c.stalls) {
            EXPECT_EQ(r.toppled, r.dominoes) << where;
            continue;
        }
        const Vec3 along = ty::Rotate(c.layout.layout[0].r, Vec3{0, 0, 1});
        const float at = Dot(r.stallPosition, along);
        EXPECT_GE(at, c.stallFrom) << where;
        EXPECT_LE(at, c.stallTo) << where;
    }
}

// The text of a million-domino track (the ladder's field, whose far rows have the longest
// numbers) passes the limits of both ways in: `simulate` and the open dialog.
TEST(TrackSimulation, AMillionDominoTrackIsWithinTheReadLimits) {
    constexpr std::size_t kCount = 1'000'000, kSample = 20'000;
    const DominoLayout field = SerpentineTrack(kCount);
    DominoLayout tail;
    tail.layout.assign(field.layout.end() - kSample, field.layout.end());
    const std::size_t perRecord = WriteLayoutText(tail).value().size() / kSample + 1;
    EXPECT_LE(perRecord * kCount, ty::kMaxReadBytes) << perRecord;
    EXPECT_LE(perRecord * kCount, kMaxLayoutTextBytes) << perRecord;
}

TEST(TrackSimulation, RefusesMissingAndCorruptFiles) {
    const ty::TempFolder folder("ty-sim-files");
    const std::string& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const std::string corrupt = dir + "/corrupt.scene";
    ASSERT_TRUE(ty::WriteFileAtomic(corrupt, "{\"layout\": [1, 2").ok());
    const std::string empty = dir + "/empty.scene";
    ASSERT_TRUE(ty::WriteFileAtomic(empty, "{\"layout\":[]}").ok());
    for (const std::string& path : {dir + "/missing.scene", corrupt, empty}) {
        auto sim = SimulateTrackFile(path, ChainOptions{});
        EXPECT_FALSE(sim.ok) << path;
        EXPECT_NE(sim.error.find(path), std::string::npos) << sim.error;
    }
}

TEST(TrackSimulation, ATrackOverTheSizeLimitIsRefusedWithTheLimitNamed) {
    const ty::TempFolder folder("ty-sim-files");
    const std::string path = folder.File("huge.scene");
    testing::WriteFile(path, "{\"layout\":[]}");
    // Refused by its size before a byte is read, so a sparse file will do.
    std::filesystem::resize_file(path, kMaxLayoutTextBytes + 1);
    const auto sim = SimulateTrackFile(path, ChainOptions{});
    EXPECT_FALSE(sim.ok);
    for (const char* part : {"is too large to be a track", "a track holds at most 256 MiB",
                             "about 2.5 million dominoes", "split it into smaller tracks"}) {
        EXPECT_NE(sim.error.find(part), std::string::npos) << part << " in " << sim.error;
    }
}

// A simulation keeps no data folder, in the temporary folder or elsewhere, so a
// run that is killed leaves nothing behind.
TEST(TrackSimulation, MakesNoTemporaryFolder) {
    const ty::TempFolder tmp("ty-sim-tmpdir");
    ASSERT_FALSE(tmp.path().empty());
    const char* was = std::getenv("TMPDIR");
    const std::string before = was ? was : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    int frames = 0, withAFolder = 0;
    ChainOptions options;
    options.progress = [&](int32_t, int32_t) {
        ++frames;
        withAFolder += !std::filesystem::is_empty(tmp.path());
    };
    const auto sim = SimulateLayout(StraightTrack(5), options);
    if (was) {
        ::setenv("TMPDIR", before.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    ASSERT_TRUE(sim.ok) << sim.error;
    EXPECT_GT(frames, 0);
    EXPECT_EQ(withAFolder, 0);
}

// 32 dominoes far out in two axes, or in all three: the layouts that once overflowed the
// physics engine's trees.
DominoLayout FarLayout(Vec3 at) {
    DominoLayout layout = StraightTrack(32);
    for (Domino& d : layout.layout) d.p = d.p + at;
    return layout;
}
constexpr Vec3 kFarOut[] = {{1e20f, 0, 1e20f}, {1.75e38f, 1.75e38f, 1.75e38f}};

TEST(TrackSimulation, RefusesATrackFileBeyondTheBoard) {
    const ty::TempFolder folder("ty-sim-far");
    ASSERT_FALSE(folder.path().empty());
    for (Vec3 at : kFarOut) {
        const std::string path = folder.File("far.scene");
        // By hand: the game's writer refuses such a layout.
        std::vector<std::string> records;
        for (const Domino& d : FarLayout(at).layout) {
            records.push_back(testing::RawRecord("{\"x\":" + std::to_string(d.p.x) +
                                                 ",\"y\":" + std::to_string(d.p.y) +
                                                 ",\"z\":" + std::to_string(d.p.z) + "}"));
        }
        ASSERT_TRUE(ty::WriteFileAtomic(path, testing::RawTrack(records)).ok());
        auto sim = SimulateTrackFile(path, ChainOptions{});
        EXPECT_FALSE(sim.ok);
        EXPECT_NE(sim.error.find("within 5000 m of the board's origin"), std::string::npos)
            << sim.error;
    }
}

// A layout that reaches the board without the reader (here put there directly) gets no
// bodies where the physics world cannot hold them; the chain runs, stalls and ends.
TEST(TrackSimulation, DominoesBeyondThePhysicsWorldGetNoBodies) {
    for (Vec3 at : kFarOut) {
        TestGame g;
        g.Place(FarLayout(at));
        ASSERT_EQ(g.board().dominoObjects.size(), 32u);
        EXPECT_EQ(g.LogCount("outside the physics world's bounds"), 32);
        ChainOptions options;
        options.stallSeconds = 0.5f;
        const ChainReport report = RunChain(g.game(), options);
        EXPECT_EQ(report.toppled, 0);
        EXPECT_TRUE(report.stalled);
    }
}

// `count` dominoes along +x through the board's origin, crossing a straight run there.
DominoLayout CrossingRun(int32_t count) {
    DominoLayout run = StraightTrack(count, 0.019f, -0.019f * static_cast<float>(count / 2));
    for (Domino& d : run.layout) {
        d.p = {d.p.z, 0, 0};
        d.r = ty::AngleAxis(90, Vec3::Up());
    }
    return run;
}

DominoLayout Joined(DominoLayout a, const DominoLayout& b) {
    a.layout.insert(a.layout.end(), b.layout.begin(), b.layout.end());
    return a;
}

// Dominoes that start inside one another cost no more than as many standing clear: a
// domino inside one before it takes no part, in play as in simulate's copy. (At one spot,
// 120 dominoes once made 3,800 contact pairs among 120 moving bodies; 10,000 made
// 320,000 pairs and took minutes.) The player is told how many overlap either way.
TEST(TrackSimulation, OverlappingDominoesCostNoMoreThanAsManyStandingClear) {
    constexpr int32_t kCount = 120;
    const DominoLayout half = StraightTrack(kCount / 2, 0.019f, -0.019f * (kCount / 4));
    const struct {
        const char* name;
        DominoLayout layout;
        int32_t overlapping, leftOut, toppled;
    } cases[] = {
        {"all at one spot", DominoLayout{std::vector<Domino>(kCount, StraightTrack(1).layout[0])},
         kCount, kCount - 1, 1},
        {"a run laid twice over itself", Joined(half, half), kCount, kCount / 2, kCount / 2},
        // The knocked run falls through the crossing; the other is never knocked.
        {"two runs crossing", Joined(half, CrossingRun(kCount / 2)), 2, 1, kCount / 2},
        {"a normal track", StraightTrack(kCount), 0, 0, kCount},
    };
    ChainOptions options;
    options.stallSeconds = 1;
    // What as many dominoes standing clear cost, in the copy and in play: the most moving
    // bodies and contact pairs of a step.
    const TrackSimulation clearCopy = SimulateLayout(StraightTrack(kCount), options);
    ASSERT_TRUE(clearCopy.ok) << clearCopy.error;
    TestGame clearGame;
    clearGame.Place(StraightTrack(kCount));
    const ChainReport clearPlay = RunChain(clearGame.game(), options);
    for (const ChainReport* clear : {&clearCopy.report, &clearPlay}) {
        ASSERT_GT(clear->mostActiveBodies, 0);
        ASSERT_GT(clear->mostContactPairs, 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackSimulation copy = SimulateLayout(c.layout, options);
        ASSERT_TRUE(copy.ok) << copy.error;
        TestGame g;
        g.Place(c.layout);
        const ChainReport played = RunChain(g.game(), options);
        for (const auto& [r, clear] :
             {std::pair{&copy.report, &clearCopy.report}, std::pair{&played, &clearPlay}}) {
            SCOPED_TRACE(r == &played ? "play" : "copy");
            EXPECT_EQ(r->dominoes, kCount);
            EXPECT_EQ(r->overlapping, c.overlapping);
            EXPECT_EQ(r->leftOut, c.leftOut);
            EXPECT_EQ(r->toppled, c.toppled);
            EXPECT_LE(r->mostActiveBodies, clear->mostActiveBodies * 3 / 2);
            EXPECT_LE(r->mostContactPairs, clear->mostContactPairs * 3 / 2);
        }
        ASSERT_EQ(copy.report.toppleTimes.size(), played.toppleTimes.size());
        for (std::size_t i = 0; i < played.toppleTimes.size(); ++i)
            EXPECT_EQ(std::isnan(copy.report.toppleTimes[i]), std::isnan(played.toppleTimes[i]))
                << i;
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
