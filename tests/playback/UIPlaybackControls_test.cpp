#include "playback/UIPlaybackControls.h"

#include <gtest/gtest.h>

#include "harness/StateDump.h"
#include "model/LayoutText.h"
#include "platform/Render.h"
#include "stage/GameIcons.h"
#include "tests/GameTestKit.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

class PlaybackControls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g.PlaceBoard());
        // A short straight run after the start domino.
        g.board().ConfirmSpline(g.game().controller().templates->straight1);
        g.game().controller().tool->SetMode(ToolMode::NONE);
        g.Frames(60);
    }
    void Expect(const std::string& script) { EXPECT_TRUE(g.Run(script)); }
    // Gives false for a control that is missing or is no Button as well as for a disabled one, so
    // only a true result shows that the path leads to a button.
    bool Interactable(const char* path) {
        auto* b = dynamic_cast<ty::ui::Button*>(ty::ui::FindControl(g.game().world(), path));
        return b && b->interactable;
    }
    TestGame g;
};

TEST_F(PlaybackControls, PlayPauseResumeStop) {
    // The pause button works as a switch: the first press stops scaled time and silences the
    // music, the second brings both back to 1.
    Expect(R"(
        press playbtn/play
        frames 20
        expect playback.isPlaying == true
        expect playback.volume == 1
        expect panels.playModeUI == true
        expect panels.playBtnUI == false
        expect panels.topBar == false
        expect tool.currentMode == NONE
        press playback/pause
        expect controller.scenePaused == true
        expect time.scale == 0
        expect playback.volume == 0
        press playback/pause
        expect controller.scenePaused == false
        expect time.scale == 1
        expect playback.volume == 1
        wait 2
        press playback/stop
        expect playback.isPlaying == false
        expect playback.volume == 0
    )");
    // Still one knock: resuming from pause carries on the same run instead of starting it again.
    EXPECT_EQ(g.LogCount("info: Knock"), 1);
    // Playing has already ended here, but the return of the panels is checked only after a further
    // wait; the four buttons are locked in between.
    for (const char* p : {"playback/back", "playback/pause", "playback/stop", "playback/reset"}) {
        EXPECT_FALSE(Interactable(p)) << p;
    }
    Expect(R"(
        wait 3
        expect panels.topBar == true
        expect panels.playBtnUI == true
        expect panels.playModeUI == false
        expect playback.volume == 0
        expect board.toppled == 0
    )");
    for (const char* p : {"playback/back", "playback/pause", "playback/stop", "playback/reset"}) {
        EXPECT_FALSE(Interactable(p)) << p;
    }
}

// Nothing moves while paused, so nothing is counted, however long the pause; the pause
// button says it resumes, and the count goes on once time runs again.
TEST_F(PlaybackControls, WhilePausedTheCountStandsAndThePauseButtonSaysResume) {
    auto* pause = dynamic_cast<ty::ui::Button*>(g.Control("playback/pause"));
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->label, "Pause");
    // Paused while the wave runs: fallen dominoes not yet counted lie there.
    Expect("press playbtn/play\nwait 0.6\npress playback/pause");
    EXPECT_EQ(pause->label, "Resume");
    EXPECT_EQ(pause->icon, ToIcon(GameIcon::Play));
    const int counted = g.Get<int>("board.toppled");
    const std::string shown = g.Get<std::string>("stats.toppled");
    Expect("wait 4");
    EXPECT_EQ(g.Get<int>("board.toppled"), counted);
    EXPECT_EQ(g.Get<std::string>("stats.toppled"), shown);
    Expect("press playback/pause\nwait 4");
    EXPECT_EQ(pause->label, "Pause");
    EXPECT_EQ(pause->icon, ToIcon(GameIcon::Pause));
    EXPECT_GT(g.Get<int>("board.toppled"), counted);
    EXPECT_EQ(g.Get<int>("board.toppled"), g.Get<int>("board.dominoes"));
}

TEST_F(PlaybackControls, RewindRestsTheButtonsAndKnocksAgain) {
    Expect(R"(
        press playbtn/play
        wait 2
        press playback/reset
        expect playback.isPlaying == true
        expect playback.volume == 1
    )");
    // Right after the rewind, reset is the one button of the four left usable; back and pause
    // answer again after the wait below.
    EXPECT_FALSE(Interactable("playback/back"));
    EXPECT_FALSE(Interactable("playback/stop"));
    EXPECT_FALSE(Interactable("playback/pause"));
    EXPECT_TRUE(Interactable("playback/reset"));
    Expect("wait 3.2");
    EXPECT_TRUE(Interactable("playback/back"));
    EXPECT_TRUE(Interactable("playback/pause"));
    // One knock from the play button and one from the rewind.
    EXPECT_EQ(g.LogCount("info: Knock"), 2);
    EXPECT_EQ(g.LogCount("domsperframe:"), 1);
}

TEST_F(PlaybackControls, TapOnADominoKnocksItAndMissesChangeNothing) {
    ty::World& w = g.game().world();
    ty::Camera* camera = g.game().controller().mainCamera;
    ASSERT_NE(camera, nullptr);
    const Vec3 target = g.body(3)->TransformPoint({0, 0, 0.02f});
    auto tapAt = [&](Vec3 eye) {
        g.game().SetCamera(eye, target);
        g.Frames(1);
        const Vec3 pixel = camera->WorldToScreenPoint(target, w.screen().width, w.screen().height);
        w.pointer().position = pixel;
        g.game().content().screenTap.Raise();
    };
    // Farther than 10 m: nothing.
    tapAt(target + Vec3{0, 7, -8});
    // Into the sky: nothing.
    w.pointer().position = {5, static_cast<float>(w.screen().height - 5), 0};
    g.game().content().screenTap.Raise();
    EXPECT_EQ(g.LogCount("Tap to knock: "), 2);
    EXPECT_EQ(g.LogCount("Hit Domino: "), 0);
    EXPECT_EQ(g.LogCount("info: Knock"), 0);
    EXPECT_FALSE(g.game().controller().placer->dominoObjects.empty());
    Expect("expect playback.isPlaying == false");

    // Close by, while paused: resumes, music up, that domino knocked.
    g.game().controller().PauseScene();
    tapAt(target + Vec3{0, 0.5f, -0.6f});
    EXPECT_EQ(g.LogCount("Hit Domino: Body"), 1);
    Expect(R"(
        expect playback.isPlaying == true
        expect controller.scenePaused == false
        expect playback.volume == 1
    )");
    g.Frames(3);
    const ChainPhysics* fall = g.board().Fall();
    ASSERT_NE(fall, nullptr);
    EXPECT_TRUE(fall->IsDynamic(3));
    EXPECT_GT(Length(fall->Velocity(3)), 0.1f);
    EXPECT_EQ(Length(fall->Velocity(0)), 0.0f) << "only the tapped domino is knocked";
}

// A tap in play knocks a standing domino of the running fall: after a stall the player taps
// the first domino left standing and the chain goes on from there, the fallen dominoes
// frozen where they lie.
TEST(PlaybackTap, TapAfterAStallKnocksTheStandingDominoInTheSameFall) {
    TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    DominoLayout gap = StraightTrack(20);
    for (std::size_t i = 12; i < gap.layout.size(); ++i) gap.layout[i].p.z += 0.06f;
    g.board().LoadTrackCallback(WriteLayoutText(gap).value());
    ASSERT_TRUE(g.Run("until board.objects == 20 10\nframes 2\npress playbtn/play\nwait 5"));
    const ChainPhysics* fall = g.board().Fall();
    ASSERT_NE(fall, nullptr);
    ASSERT_EQ(fall->toppled(), 12);
    ASSERT_EQ(g.board().toppledCount, 12);
    std::vector<Vec3> lying;
    int frozen = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        lying.push_back(g.body(i)->position());
        frozen += fall->Frozen(i) ? 1 : 0;
    }
    ASSERT_GT(frozen, 8);

    ty::World& w = g.world();
    ty::Camera* camera = g.controller().mainCamera;
    ASSERT_NE(camera, nullptr);
    const Vec3 target = g.body(12)->TransformPoint({0, 0, 0.02f});
    g.game().SetCamera(target + Vec3{0.4f, 0.4f, 0.1f}, target);
    g.Frames(1);
    w.pointer().position = camera->WorldToScreenPoint(target, w.screen().width, w.screen().height);
    g.game().content().screenTap.Raise();
    EXPECT_EQ(g.LogCount("Hit Domino: Body"), 1);
    EXPECT_EQ(g.board().Fall(), fall) << "the same fall goes on";
    ASSERT_TRUE(g.Run("wait 4"));
    EXPECT_EQ(fall->toppled(), 20);
    EXPECT_EQ(g.board().toppledCount, 20);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_LT(fall->toppleSteps()[i], fall->toppleSteps()[12]) << i;
        if (fall->Frozen(i) && fall->freezeSteps()[i] < fall->toppleSteps()[12]) {
            EXPECT_EQ(Length(g.body(i)->position() - lying[i]), 0.0f) << i;
        }
    }
}

// A track of a straight run and curves, built through the board, played to
// the end through the play button.
TEST_F(PlaybackControls, TrackWithCurvesToppleToTheLastDomino) {
    SplineTemplates* t = g.game().controller().templates;
    // These pieces join the straight run from SetUp, so the track is straight, right curve,
    // straight, left curve.
    g.board().ConfirmSpline(t->curveRightSm);
    g.board().ConfirmSpline(t->straight1);
    g.board().ConfirmSpline(t->curveLeft);
    g.game().controller().tool->SetMode(ToolMode::NONE);
    Expect(R"(
        wait 8
        press playbtn/play
        until stats.percent == "100%" 60
        expect audio.played contains DominoesToppled
    )");
    const auto dump = StateDump(g.game());
    EXPECT_EQ(*FindInDump(dump, "stats.count"), *FindInDump(dump, "stats.toppled"));
}

// The play button belongs to the main interface: it is not there while the
// floor is scanned or while the board is first set down, so nothing can be
// knocked before there is a board; it comes with the top bar once the board
// is placed, and goes with it in play mode.
TEST(PlayButton, ComesWithTheMainInterfaceOnceTheBoardIsPlaced) {
    TestGame g;
    EXPECT_TRUE(g.Run(R"(
        camera 0 1.35 -1.2 0 0 0.4
        frames 1
        expect panels.playbtn == false
        until panels.scanning == true 5
        expect panels.playbtn == false
    )"));
    // A script press on a hidden control fails, and the message check shows that it failed for
    // being hidden rather than for a wrong path.
    const auto scanning = g.Run("press playbtn/play");
    EXPECT_FALSE(scanning);
    EXPECT_NE(std::string(scanning.message()).find("hidden"), std::string::npos)
        << scanning.message();
    EXPECT_TRUE(g.Run("until panels.placeScene == true 15\nexpect panels.playbtn == false"));
    EXPECT_FALSE(g.Run("press playbtn/play")) << "during the first move";
    EXPECT_EQ(g.LogCount("info: Knock"), 0);
    EXPECT_TRUE(g.Run(R"(
        press placeScene/placeSceneBtn
        wait 1
        expect panels.topBar == true
        expect panels.playbtn == true
        expect panels.playModeUI == false
        expect playback.isPlaying == false
        press playbtn/play
        frames 2
        expect playback.isPlaying == true
        expect panels.playbtn == false
    )"));
    EXPECT_EQ(g.LogCount("info: Knock"), 1);
}

}  // namespace
}  // namespace Orvane::Toppleyard
