/*
 * Runs a full game through TestGame to check pausing, the question box and the start-up until the
 * board stands on the floor, then builds bare worlds to check that components needing the hub stop
 * at once without it. The pause tests compare two values: the engine's live scale in
 * world().time() and the controller's currentTimeScale, which is what an unpause applies. The
 * start-up tests run scenario scripts instead, and their frame counts matter because the start-up
 * is timed. No game is shared between tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "ar/Cursor.h"
#include "ar/UIAdjustScene.h"
#include "ar/UIScenePlacer.h"
#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "colour/UIColorPanel.h"
#include "colour/UIColorSwatches.h"
#include "platform/Assert.h"
#include "playback/DisplayStats.h"
#include "playback/DominoBehavior.h"
#include "playback/UIPlaybackControls.h"
#include "prefs/Audio.h"
#include "prefs/UISettingsMenu.h"
#include "stage/SceneController.h"
#include "stage/UIController.h"
#include "stage/UITopBarMenu.h"
#include "tests/GameTestKit.h"
#include "tools/CurveEditor.h"
#include "tools/PlacementHelper.h"
#include "tools/ProceduralPlacer.h"
#include "tools/SplinePlacer.h"
#include "tools/UISegmentMenu.h"
#include "tracks/SaveLoad.h"
#include "tracks/UIOpenDialog.h"
#include "tracks/UISaveDialog.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// If the second pause saved the live scale again it would store the 0 set by the first, and
// unpausing would leave the game frozen. So 0.5 is saved once, the live scale goes to 0, and the
// unpause brings back 0.5.
TEST(ScenePause, SecondPauseKeepsTheTimeScaleFromBeforeTheFirst) {
    TestGame rig;
    SceneController& c = rig.game().controller();
    rig.game().world().time().timeScale = 0.5f;
    c.PauseScene();
    c.PauseScene();
    EXPECT_FLOAT_EQ(c.currentTimeScale, 0.5f);
    EXPECT_EQ(rig.game().world().time().timeScale, 0.0f);
    c.UnPauseScene();
    EXPECT_FLOAT_EQ(rig.game().world().time().timeScale, 0.5f);
    EXPECT_FALSE(c.scenePaused);
}

TEST(ScenePause, TimeScaleSetWhilePausedWaitsForUnpause) {
    TestGame rig;
    SceneController& c = rig.game().controller();
    c.PauseScene();
    c.SetTimeScale(0.25f);
    EXPECT_EQ(rig.game().world().time().timeScale, 0.0f);
    c.UnPauseScene();
    EXPECT_FLOAT_EQ(rig.game().world().time().timeScale, 0.25f);
    // The log is searched once, after the unpause, so this does not tell which of the two calls
    // wrote the value.
    EXPECT_TRUE(rig.game().world().log().Contains("0.25"));
}

// UnPauseScene has no effect-free path for a running game: even without a pause before it, the
// remembered 0.7 replaces the live scale.
TEST(ScenePause, UnpauseWhileNotPausedAppliesTheRememberedScale) {
    TestGame rig;
    SceneController& c = rig.game().controller();
    c.currentTimeScale = 0.7f;
    c.UnPauseScene();
    EXPECT_FLOAT_EQ(rig.game().world().time().timeScale, 0.7f);
}

// The first pause overwrites the remembered scale with the live one: 0.4 becomes 1, and the
// unpause applies 1. Without the pause in between, the unpause would apply 0.4.
TEST(ScenePause, FirstPauseRestoresTheLiveScaleNotTheSliderValue) {
    TestGame rig;
    // The scales are set by hand after this frame, so nothing that runs in it can overwrite them.
    rig.Frames(1);
    SceneController& c = rig.game().controller();
    // The slider starts at its own value; the engine's scale is still 1.
    rig.game().world().time().timeScale = 1.0f;
    c.currentTimeScale = 0.4f;
    c.PauseScene();
    c.UnPauseScene();
    EXPECT_FLOAT_EQ(rig.game().world().time().timeScale, 1.0f);
}

TEST(ScenePause, SliderDrivesTheTimeScale) {
    TestGame rig;
    EXPECT_TRUE(rig.Run(testing::kPlaceBoardScript));
    EXPECT_TRUE(rig.Run("slide timescale/slider 0.5\nframes 1"));
    // Both values must follow the slider: the live one sets the speed now, the remembered one is
    // what a later unpause applies.
    EXPECT_FLOAT_EQ(rig.game().world().time().timeScale, 0.5f);
    EXPECT_FLOAT_EQ(rig.game().controller().currentTimeScale, 0.5f);
}

TEST(InterfacePanels, HideThenShowLeavesTheSegmentMenuHidden) {
    TestGame rig;
    rig.Frames(1);
    UIController* ui = rig.game().controller().uiController;
    // Shown by hand first, so that its being hidden at the end comes from HideUI and not from how
    // it started.
    ui->segments->Show(true);
    ui->HideUI(true);
    ui->ShowUI(true);
    EXPECT_FALSE(ui->segments->shown());
    EXPECT_TRUE(ui->topBar->shown());
    EXPECT_TRUE(ui->addDominoBtn->shown());
}

TEST(InterfacePanels, YesNoQuestionRunsOnlyTheAnswerGiven) {
    TestGame rig;
    rig.Frames(1);
    // Counters rather than flags, so an answer that runs twice fails as well as a wrong one.
    int yes = 0, no = 0;
    rig.game().controller().uiController->ShowNotificationYesNo([&] { ++yes; }, [&] { ++no; },
                                                                "Really?", "Question");
    auto state = rig.Dump();
    EXPECT_EQ(state["notification"]["title"], "Question");
    // The order counts too: "No" comes first in the list, although the callback for "Yes" is the
    // first argument. The variable is a copy of the state, so the check after the press takes a
    // new dump.
    EXPECT_EQ(state["notification"]["buttons"], nlohmann::ordered_json::array({"No", "Yes"}));
    EXPECT_TRUE(rig.Run("press notification/Yes\nframes 1"));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_TRUE(rig.Dump()["notification"].is_null());
}

// The main action of a question is its "Yes": the front end draws it so.
TEST(InterfacePanels, YesOfAQuestionIsThePrimaryButton) {
    TestGame rig;
    rig.Frames(1);
    rig.game().controller().uiController->ShowNotificationYesNo([] {}, [] {}, "Really?",
                                                                "Question");
    // The cast gives null for a missing control and for one that is not a button; the two asserts
    // stop the test before either is dereferenced.
    auto button = [&](const char* path) {
        return dynamic_cast<ty::ui::Button*>(ty::ui::FindControl(rig.game().world(), path));
    };
    ASSERT_NE(button("notification/Yes"), nullptr);
    ASSERT_NE(button("notification/No"), nullptr);
    EXPECT_TRUE(button("notification/Yes")->primary);
    EXPECT_FALSE(button("notification/No")->primary);
}

// The board is in the room from the first move (being placed) on, and stays
// there; while the floor is looked for it is not.
TEST(StartUp, BoardIsInTheRoomFromTheFirstMoveOn) {
    TestGame rig;
    SceneController& c = rig.game().controller();
    EXPECT_TRUE(rig.Run("camera 0 1.35 -1.2 0 0 0.4\nframes 30"));
    EXPECT_FALSE(c.boardInRoom);
    EXPECT_TRUE(rig.Run("until panels.placeScene == true 15"));
    EXPECT_TRUE(c.boardInRoom);
    // A first move offers no cancel, so the board is placed once and the cancel is tried on the
    // second move.
    EXPECT_TRUE(
        rig.Run("press placeScene/placeSceneBtn\nwait 1\npress topBar/moveSceneBtn\n"
                "press placeScene/cancelPlaceSceneBtn\nframes 1"));
    EXPECT_TRUE(c.boardInRoom);
}

// The start-up: nothing shown, the scanning panel after one second, the
// first move one frame and one second after a plane is found, no cancel.
TEST(StartUp, ScansThenBeginsTheFirstMoveWithoutCancel) {
    TestGame rig;
    // The camera looks up, away from the floor, so no plane is found and the wait goes on. At 60
    // frames a second, 1 + 58 = 59 frames fall just short of the one-second mark and 61 are just
    // past it, which leaves a frame of slack on either side.
    EXPECT_TRUE(rig.Run(R"(
        camera 0 1.4 -1.2 0 2.6 0.5
        frames 1
        expect panels.topBar == false
        expect panels.scanning == false
        expect panels.segments == false
        frames 58
        expect panels.scanning == false
        frames 2
        expect panels.scanning == true
        expect controller.waitingForPoint == true
        wait 3
        expect controller.waitingForPoint == true
        expect panels.placeScene == false
    )"));
    // Aim at the floor: once a plane is under the centre the move follows
    // one frame and one second later.
    EXPECT_TRUE(rig.Run("camera 0 1.35 -1.2 0 0 0.4"));
    // Stepping one frame at a time stops on the very frame the plane is found, which the timing
    // below counts from. The limit of 600 frames, ten seconds, turns a plane that is never found
    // into a failure instead of an endless loop.
    int frames = 0;
    while (rig.Dump()["controller"]["waitingForPoint"] == true && frames < 600) {
        rig.Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 600);
    // One frame and one second make 61 frames: after 59 the move must not have begun, after 59 + 2
    // it must have.
    EXPECT_TRUE(rig.Run(R"(
        frames 59
        expect panels.placeScene == false
        frames 2
        expect panels.placeScene == true
        expect panels.scanning == false
    )"));
    // Null does not mean that the object is absent: in this same state the scenario language calls
    // the path hidden, not unknown.
    auto cancel = ty::ui::FindControl(rig.game().world(), "placeScene/cancelPlaceSceneBtn");
    EXPECT_EQ(cancel, nullptr) << "the first move offers no cancel button";
    EXPECT_TRUE(rig.Run(R"(
        press placeScene/placeSceneBtn
        frames 1
        expect panels.topBar == true
        expect panels.addDominoBtn == true
        expect marker.shown == true
    )"));
}

TEST(StartUp, BoardFacesAwayFromTheCameraWhenPlaced) {
    // Phones held from the side and across the corner, where a board left
    // unturned (facing +z) would not face away.
    struct Case {
        const char* name;
        ty::Vec3 eye, at;
    };
    const Case cases[] = {
        {"from the east", {1.4f, 1.35f, 0.3f}, {0, 0, 0.3f}},
        {"from the west", {-1.4f, 1.35f, 0.2f}, {0, 0, 0.4f}},
        {"across the corner", {-1, 1.35f, -0.9f}, {0, 0, 0.3f}},
    };
    for (const Case& c : cases) {
        TestGame rig;
        std::ostringstream camera;
        camera << "camera " << c.eye.x << ' ' << c.eye.y << ' ' << c.eye.z << ' ' << c.at.x << ' '
               << c.at.y << ' ' << c.at.z;
        // The raw string begins with a line break, which ends the camera command.
        ASSERT_TRUE(rig.Run(camera.str() + R"(
            until panels.placeScene == true 15
            wait 0.5
            press placeScene/placeSceneBtn
            wait 1
        )")) << c.name;
        ty::Object* holder = rig.game().controller().sceneHolder;
        // Every target has y = 0, so the point aimed at lies on the floor and is where the board
        // must land.
        EXPECT_LT(ty::Length(holder->position() - c.at), 2e-3f) << c.name;
        // The camera's downward tilt is dropped by leaving y at 0. From the east this gives (-1,
        // 0, 0), across the corner (1, 0, 1.2) scaled to about (0.64, 0, 0.77).
        const ty::Vec3 away = ty::Normalize(ty::Vec3{c.at.x - c.eye.x, 0, c.at.z - c.eye.z});
        const ty::Vec3 forward = holder->forward();
        EXPECT_NEAR(forward.x, away.x, 1e-3f) << c.name;
        EXPECT_NEAR(forward.y, 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(forward.z, away.z, 1e-3f) << c.name;
    }
}

#if TY_CHECKS_ON

// Components that reach their peers through the hub look it up once, when
// they wake; a scene without one stops there, with the fix named.
TEST(SceneHubDeathTest, ComponentsThatUseTheHubCheckForItWhenTheyWake) {
    // In this style the child process runs the test again from its start instead of going on from
    // a fork, which matters if the program has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        // The component type is a template argument and cannot be stored in a table, so each row
        // wraps its own AddComponent call.
        std::function<void(ty::Object&)> add;
    };
    // Each name must be spelled as in the component's message, since the expected text is built
    // from it.
    const Case cases[] = {
        {"UITopBarMenu", [](ty::Object& o) { o.AddComponent<UITopBarMenu>(); }},
        {"Cursor", [](ty::Object& o) { o.AddComponent<Cursor>(); }},
        {"UIAdjustScene", [](ty::Object& o) { o.AddComponent<UIAdjustScene>(); }},
        {"UIScenePlacer", [](ty::Object& o) { o.AddComponent<UIScenePlacer>(); }},
        {"UIWorldSpace", [](ty::Object& o) { o.AddComponent<UIWorldSpace>(); }},
        {"UISegmentMenu", [](ty::Object& o) { o.AddComponent<UISegmentMenu>(); }},
        {"PlacementHelper", [](ty::Object& o) { o.AddComponent<PlacementHelper>(); }},
        {"SplinePlacer", [](ty::Object& o) { o.AddComponent<SplinePlacer>(); }},
        {"CurveEditor", [](ty::Object& o) { o.AddComponent<CurveEditor>(); }},
        {"ProceduralPlacer", [](ty::Object& o) { o.AddComponent<ProceduralPlacer>(); }},
        {"DominoBehavior", [](ty::Object& o) { o.AddComponent<DominoBehavior>(); }},
        {"DisplayStats", [](ty::Object& o) { o.AddComponent<DisplayStats>(); }},
        {"UIPlaybackControls", [](ty::Object& o) { o.AddComponent<UIPlaybackControls>(); }},
        {"UIColorSwatches", [](ty::Object& o) { o.AddComponent<UIColorSwatches>(); }},
        {"UIColorPanel", [](ty::Object& o) { o.AddComponent<UIColorPanel>(); }},
        {"Audio", [](ty::Object& o) { o.AddComponent<Audio>(); }},
        {"UISettingsMenu", [](ty::Object& o) { o.AddComponent<UISettingsMenu>(); }},
        {"DominoPlacer", [](ty::Object& o) { o.AddComponent<DominoPlacer>(); }},
        {"SaveLoad", [](ty::Object& o) { o.AddComponent<SaveLoad>(); }},
        {"UIOpenDialog", [](ty::Object& o) { o.AddComponent<UIOpenDialog>(); }},
        {"UISaveDialog", [](ty::Object& o) { o.AddComponent<UISaveDialog>(); }},
    };
    for (const Case& c : cases) {
        // A new world for each row holds no SceneController, so the lookup fails inside
        // AddComponent, where the component wakes.
        ty::World world;
        ty::Object* holder = world.CreateObject("holder");
        const std::string fix =
            std::string("add a SceneController to the scene before ") + c.name + " wakes";
        // The text is matched as a regular expression against the child's error output. Only the
        // child dies, so the loop goes on to the next component.
        EXPECT_DEATH(c.add(*holder), fix) << c.name;
    }
}

#endif

}  // namespace
}  // namespace Orvane::Toppleyard
