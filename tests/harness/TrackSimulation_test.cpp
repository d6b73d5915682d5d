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

TEST(GameChain, StandingBoardNeverMovesByItself) {
    TestGame g;
    g.Place(StraightTrack(120));
    // Physics on without a knock, as after a knock elsewhere on the board.
    g.board().Knock(g.rigidBody(119));
    g.Frames(1);
    g.rigidBody(119)->SetKinematic(true);  // the knocked one held: the rest stands alone
    g.Frames(60 * 10);
    for (std::size_t i = 0; i < 119; ++i) {
        EXPECT_LT(Length(g.body(i)->localPosition()), 1e-4f) << i;
        EXPECT_FALSE(g.behaviour(i)->toppled) << i;
    }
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

}  // namespace
}  // namespace Orvane::Toppleyard
