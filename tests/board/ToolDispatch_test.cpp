// The board's dispatch of tool changes and confirms, driven through the
// segment menu and the tools' controls.

#include <gtest/gtest.h>

#include <algorithm>

#include "ar/UIWorldSpace.h"
#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/DominoSettings.h"
#include "platform/spline/SplineComponents.h"
#include "platform/spline/SplinePresets.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/SplinePlacer.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {
namespace {

class ToolDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed placement ends the test before its body runs. Both pointers are borrowed from
        // the game in g, so nothing here deletes them.
        ASSERT_TRUE(g.PlaceBoard());
        board = g.controller().placer;
        tool = g.controller().tool;
    }
    // Counts matching lines in the whole log, not since the last call: a test that has already
    // switched tools must compare with a count taken beforehand.
    int RemoveLines() {
        const auto& lines = g.world().log().lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "info: Remove old tool"));
    }
    // Gives the spline the open tool was built from, or null when no tool is open. The tests
    // compare it by address with the template's own pointer, so an equal copy would not pass.
    ty::SplineUser* OpenShape() {
        if (!board->tempCurve) return nullptr;
        auto* p = board->tempCurve->GetComponentInChildren<SplinePlacer>(true);
        return p ? p->spline : nullptr;
    }

    testing::TestGame g;
    DominoPlacer* board = nullptr;
    ToolManager* tool = nullptr;
};

TEST_F(ToolDispatch, RemovesTheOldToolOnlyWhenOneIsOpen) {
    tool->SetMode(ToolMode::NONE);
    EXPECT_EQ(RemoveLines(), 0);
    tool->SetMode(ToolMode::DIAMOND);
    EXPECT_EQ(RemoveLines(), 0);
    ty::Object* diamond = board->tempCurve;
    ASSERT_NE(diamond, nullptr);
    tool->SetMode(ToolMode::NONE);
    EXPECT_EQ(RemoveLines(), 1);
    // The pointer was kept from before the close, and destroyed() is asked before any further
    // frame runs.
    EXPECT_TRUE(diamond->destroyed());
    EXPECT_EQ(board->tempCurve, nullptr);
    tool->SetMode(ToolMode::NONE);
    EXPECT_EQ(RemoveLines(), 1);
    g.Frames(2);
}

TEST_F(ToolDispatch, EachModeOpensItsPreset) {
    SplineTemplates* t = g.controller().templates;
    // The sizes in the two sets of names are shifted: SMALL opens a Tiny template, MEDIUM an Sm
    // one, and LARGE the one without a suffix.
    const std::pair<ToolMode, ty::SplineUser*> cases[] = {
        {ToolMode::STRAIGHT, t->straight1},
        {ToolMode::CURVERIGHTSMALL, t->curveRightTiny},
        {ToolMode::CURVELEFTSMALL, t->curveLeftTiny},
        {ToolMode::CURVERIGHTMEDIUM, t->curveRightSm},
        {ToolMode::CURVELEFTMEDIUM, t->curveLeftSm},
        {ToolMode::CURVERIGHTLARGE, t->curveRight},
        {ToolMode::CURVELEFTLARGE, t->curveLeft},
    };
    for (auto [mode, shape] : cases) {
        tool->SetMode(mode);
        EXPECT_EQ(OpenShape(), shape) << ToolModeName(mode);
    }
}

TEST_F(ToolDispatch, SameModeAgainReopensAtTheEndOfTheTrack) {
    tool->SetMode(ToolMode::CURVERIGHTLARGE);
    // Confirming a curve first moves the end of the track away from its start, so a tool reopened
    // at the start would fail the position check below.
    board->ConfirmSpline(g.controller().templates->curveRight);
    tool->SetMode(ToolMode::CURVELEFTLARGE);
    ty::Object* first = board->tempCurve;
    // The switches above have logged removals of their own, so only the difference counts:
    // reopening the same mode must add exactly one.
    const int removedBefore = RemoveLines();
    tool->SetMode(ToolMode::CURVELEFTLARGE);
    ASSERT_NE(board->tempCurve, nullptr);
    EXPECT_NE(board->tempCurve, first);
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(OpenShape(), g.controller().templates->curveLeft);
    EXPECT_EQ(board->tempCurve->position(), board->GetLastDomPosition(true));
    EXPECT_EQ(board->tempCurve->rotation(), board->GetLastDomRotation(true));
    EXPECT_EQ(RemoveLines(), removedBefore + 1);
}

TEST_F(ToolDispatch, StraightConfirmsInARowEachStartAtThePreviousEnd) {
    ASSERT_TRUE(g.Run(R"(
        press addDominoBtn/open
        toggle segments/STRAIGHT on
        frames 1
        press tool/confirm
        press tool/confirm
        frames 1
        press tool/confirm
        expect board.dominoes == 31
    )"));
    // Each straight is 0.2 long and adds ten dominoes at 0.02. With the one already on the board,
    // three confirms give 1 + 3 * 10 = 31, the last at z = 0.6; a repeated or skipped domino at a
    // joint would shift all that follow.
    const float spacing = 0.2f / 10;
    for (int i = 0; i <= 30; ++i) {
        EXPECT_NEAR(board->currentLayout.layout[i].p.z, spacing * static_cast<float>(i), 1e-5f)
            << i;
        EXPECT_NEAR(board->currentLayout.layout[i].p.x, 0, 1e-6f) << i;
    }
    EXPECT_EQ(board->undoStack.size(), 3u);
    // The layout holds its 31 entries right after the confirms, while the objects on the board are
    // counted only after a wait.
    ASSERT_TRUE(g.Run("wait 2\nexpect board.objects == 31\nexpect tool.open == spline"));
    EXPECT_EQ(board->tempCurve->position(), board->GetLastDomPosition(true));
}

TEST_F(ToolDispatch, MarkerAndColorPanelFollowWhetherAToolIsOpen) {
    UIWorldSpace* marker = g.controller().uiWorld;
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isOn);
    tool->SetMode(ToolMode::STRAIGHT);
    EXPECT_FALSE(marker->isOn);
    tool->UpdateMode();
    tool->SetMode(ToolMode::DIAMOND);
    EXPECT_FALSE(marker->isOn);
    // The marker is read straight after SetMode, but the colour panel is given 30 frames before
    // its state is checked.
    ASSERT_TRUE(g.Run("frames 30\nexpect panels.colors == true"));
    tool->SetMode(ToolMode::NONE);
    EXPECT_TRUE(marker->isOn);
    ASSERT_TRUE(g.Run("frames 30\nexpect panels.colors == false"));
}

// A curve too short for a domino adds none, so it is no edit: nothing to undo, the unsaved
// flag as it was.
TEST_F(ToolDispatch, ACurveTooShortIsNoEdit) {
    ty::World& w = g.world();
    ty::Object* o = w.CreateObject("tiny");
    auto* c = o->AddComponent<ty::SplineComputer>();
    c->SetPoints(ty::MakeStraight(0.01f).Points());
    auto* u = o->AddComponent<ty::SplineUser>();
    u->spline = c;
    const std::string before = board->GetLayoutSerialized().value();
    g.controller().session->SetUnsavedChanges(false);
    board->ConfirmSpline(u);
    EXPECT_EQ(board->GetLayoutSerialized().value(), before);
    EXPECT_EQ(board->undoStack.size(), 0u);
    EXPECT_FALSE(g.controller().session->GetUnsavedChanges());
}

}  // namespace
}  // namespace Orvane::Toppleyard
