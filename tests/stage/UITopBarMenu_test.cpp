/*
 * Presses the top bar's buttons by scenario script and checks what they lead to: the settings
 * menu, undo and redo, a move and the adjust screen. Each test places the board first, because the
 * top bar stays hidden until then. Results are read from the game's dumped state, or from the
 * panel itself where the animation matters.
 */
#include "stage/UITopBarMenu.h"

#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

TEST(UITopBarMenu, SettingsToggleOpensAndClosesTheMenuWithItsAnimation) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // The menu is found even while closed, so one pointer serves for the whole test.
    auto* menu = ty::ui::FindControl(t.world(), "settingsMenu");
    ASSERT_NE(menu, nullptr);
    auto* panel = dynamic_cast<ty::ui::Panel*>(menu);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->shown());
    EXPECT_EQ(panel->alpha(), 0.0f);

    EXPECT_TRUE(t.Run("press topBar/settingsBtn"));
    // The state changes with the press while the alpha lags behind. After 30 frames, half a
    // second, the fade must have ended on exactly 1 or 0, hence the comparisons without tolerance.
    EXPECT_TRUE(t.Get<bool>("panels.settingsMenu"));
    EXPECT_LT(panel->alpha(), 1.0f);  // animated, not instant
    t.Frames(30);
    EXPECT_EQ(panel->alpha(), 1.0f);

    EXPECT_TRUE(t.Run("press topBar/settingsBtn"));
    EXPECT_FALSE(t.Get<bool>("panels.settingsMenu"));
    EXPECT_GT(panel->alpha(), 0.0f);
    t.Frames(30);
    EXPECT_EQ(panel->alpha(), 0.0f);
}

TEST(UITopBarMenu, UndoWithNothingToUndoChangesNothing) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    const auto layout = t.Get<std::string>("board.layout");
    EXPECT_TRUE(t.Run("press topBar/undoBtn\nframes 2\npress topBar/redoBtn\nframes 2"));
    // Comparing the layout text also catches a change that leaves the number of dominoes the same.
    // The one object is the start domino.
    EXPECT_EQ(t.Get<std::string>("board.layout"), layout);
    EXPECT_EQ(t.Get<int>("board.objects"), 1);
}

TEST(UITopBarMenu, UndoAndRedoButtonsReachTheBoard) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // Adds a domino directly, without opening a tool, to get exactly one undo step. Undo moves
    // that step to the redo side and redo moves it back.
    t.controller().placer->ConfirmProcedural({Domino{}});
    t.Frames(2);
    ASSERT_EQ(t.Get<int>("board.undo"), 1);
    EXPECT_TRUE(t.Run(
        "press topBar/undoBtn\nexpect board.redo == 1\npress topBar/redoBtn\nexpect board.undo == "
        "1"));
}

TEST(UITopBarMenu, MoveButtonStartsAMoveThatCanBeCancelled) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    EXPECT_TRUE(t.Run(R"(
        press topBar/moveSceneBtn
        frames 2
        expect panels.placeScene == true
        press placeScene/cancelPlaceSceneBtn
        frames 2
        expect panels.topBar == true
    )"));
}

TEST(UITopBarMenu, AdjustButtonOpensTheAdjustScreen) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // The last press is a check as well: the script fails if adjust/done is unknown or hidden.
    EXPECT_TRUE(t.Run(
        "press topBar/adjustSceneBtn\nframes 2\nexpect panels.adjust == true\npress adjust/done"));
}

// The settings menu goes with the main interface: whatever hides the top bar
// closes it, so it never covers a move, the adjust screen or play mode, and
// one press of its toggle opens it again afterwards.
TEST(UITopBarMenu, SettingsMenuClosesWhenTheMainInterfaceHides) {
    const struct {
        const char* what;
        const char* hide;
        const char* back;
    } cases[] = {
        {"move", "press topBar/moveSceneBtn", "press placeScene/cancelPlaceSceneBtn"},
        {"adjust", "press topBar/adjustSceneBtn", "press adjust/done"},
        {"play", "press playbtn/play", "press playback/stop\nwait 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        // The wait lets the opening animation finish, so the menu is fully open when the main
        // interface hides.
        ASSERT_TRUE(
            t.Run("press topBar/settingsBtn\nwait 0.5\nexpect panels.settingsMenu == true"));
        ASSERT_TRUE(t.Run(std::string(c.hide) + "\nframes 2\nexpect panels.topBar == false"));
        EXPECT_FALSE(t.Get<bool>("panels.settingsMenu"));
        // A press on a hidden control must be refused, and the music setting, still on, shows that
        // it had no effect.
        EXPECT_FALSE(t.Run("press settingsMenu/music")) << "its controls go with it";
        EXPECT_TRUE(t.Get<bool>("settings.music"));

        ASSERT_TRUE(t.Run(std::string(c.back) + "\nwait 1\nexpect panels.topBar == true"));
        EXPECT_FALSE(t.Get<bool>("panels.settingsMenu")) << "it does not come back by itself";
        // If the toggle still counted the menu as open, this press would close it and a second one
        // would be needed.
        EXPECT_TRUE(t.Run("press topBar/settingsBtn\nexpect panels.settingsMenu == true"));
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
