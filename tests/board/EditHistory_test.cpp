// Undo, redo, the autosave and the track state, through the board of a
// running game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board/DominoPlacer.h"
#include "board/DominoSession.h"
#include "model/LayoutText.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {
namespace {

// Each test gets a new game with the board placed and only the start domino on it. The board and
// templates pointers belong to the running game, so after a restart they must be fetched again
// before use.
class EditHistory : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(g->PlaceBoard());
        board = g->controller().placer;
        templates = g->controller().templates;
        ASSERT_NE(board, nullptr);
        ASSERT_NE(templates, nullptr);
    }
    // One edit, dropped in completely.
    void Edit(ty::SplineUser* shape) {
        board->ConfirmSpline(shape);
        // 150 frames are 2.5 s at 60 frames a second, well past the 0.85 s or so that a run of 10
        // needs to land. Records are then marked placed, which matters when texts are compared.
        g->Frames(150);
    }
    std::string Text() { return board->GetLayoutSerialized().value(); }
    // The text with every record marked placed, as a shown board has it.
    static std::string AllPlaced(std::string text) {
        const std::string from = "\"isPlaced\":false", to = "\"isPlaced\":true";
        // The search resumes at the replaced spot; the new text does not contain the old one, so
        // the loop moves on and ends.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, from.size(), to);
        }
        return text;
    }
    // Reads the file on disk rather than asking the game, so it shows what was really written. A
    // file that cannot be opened reads as an empty string.
    std::string Autosave() {
        std::ifstream in(g->folder() + "/temp");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<testing::TestGame> g = std::make_unique<testing::TestGame>();
    DominoPlacer* board = nullptr;
    SplineTemplates* templates = nullptr;
};

TEST_F(EditHistory, TwoUndosGoBackTwoEditsAndTwoRedosComeForward) {
    const std::string start = Text();
    Edit(templates->straight1);
    // A different shape from the first, so that undoing or redoing in the wrong order would change
    // the text.
    Edit(templates->curveRight);
    const std::string afterB = Text();
    board->Undo();
    board->Undo();
    EXPECT_EQ(Text(), start);
    EXPECT_EQ(board->dominoObjects.size(), 1u);
    board->Redo();
    board->Redo();
    EXPECT_EQ(Text(), afterB);
    EXPECT_EQ(board->dominoObjects.size(), static_cast<std::size_t>(board->GetDominoCount()));
    EXPECT_EQ(board->redoStack.size(), 0u);
}

// A run that would leave a number the text cannot hold (here from a rotation no reader
// lets in) is not added: the board, its history and the autosave stay as they were.
TEST_F(EditHistory, ARunThatWouldMakeTheTrackUnwritableIsNotAdded) {
    Edit(templates->straight1);
    // 3e38 is still below the largest float, about 3.4e38, so the present track can be written and
    // Text() succeeds. Adding two such values gives 6e38, which overflows to infinity, and JSON
    // has no number for that.
    board->currentLayout.layout.back().r = {3e38f, 3e38f, 3e38f, 3e38f};
    const std::string before = Text();
    // The file still holds the track from before the rotation was changed by hand, so any write
    // during the refused edit would show up as a difference.
    const std::string autosave = Autosave();
    const std::size_t undo = board->undoStack.size();
    Edit(templates->straight1);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Autosave(), autosave);
    EXPECT_EQ(board->undoStack.size(), undo);
    EXPECT_EQ(board->dominoObjects.size(), static_cast<std::size_t>(board->GetDominoCount()));
    EXPECT_EQ(g->LogCount("The new dominoes were not added"), 1);
    EXPECT_EQ(g->LogCount("which the text cannot hold"), 1);
}

// Nor is a run that would reach beyond the board, where no reader would take the track.
TEST_F(EditHistory, ARunBeyondTheBoardIsNotAdded) {
    Edit(templates->straight1);
    // At 4999.999 m the last domino is just inside the limit, so the present track is valid and
    // only the next run crosses 5000 m.
    board->currentLayout.layout.back().p.z = kMaxBoardExtentMetres - 0.001f;
    const std::string before = Text();
    const std::string autosave = Autosave();
    Edit(templates->straight1);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Autosave(), autosave);
    EXPECT_EQ(g->LogCount("beyond 5000 m from the board's origin"), 1);
}

// A confirm that adds no domino (the diamond confirmed in the frame it opens, before its
// preview has a run; confirm pressed twice in one frame) is no edit: nothing to undo, and
// the unsaved flag and the autosave stay.
TEST_F(EditHistory, AConfirmThatAddsNothingIsNoEdit) {
    const struct {
        const char* what;
        const char* script;
        int mostEdits;
    } cases[] = {
        {"the diamond confirmed as it opens",
         "press addDominoBtn/open\nwait 0.5\ntoggle segments/DIAMOND on\npress "
         "tool/confirm\nframes 2",
         0},
        {"a straight run confirmed twice in a frame",
         "press addDominoBtn/open\nwait 0.5\ntoggle segments/STRAIGHT on\nframes 2\npress "
         "tool/confirm\npress tool/confirm\nframes 2",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int undo = g->Get<int>("board.undo");
        const std::string autosave = Autosave();
        const bool unsaved = g->Get<bool>("session.unsaved");
        ASSERT_TRUE(g->Run(c.script));
        const int edits = g->Get<int>("board.undo") - undo;
        EXPECT_LE(edits, c.mostEdits);
        if (edits == 0) {
            EXPECT_EQ(Autosave(), autosave);
            EXPECT_EQ(g->Get<bool>("session.unsaved"), unsaved);
        }
        // Each undo step takes a run back: none is empty.
        for (int i = 0; i < edits; ++i) {
            const int records = g->Get<int>("board.dominoes");
            ASSERT_TRUE(g->Run("press topBar/undoBtn\nframes 2"));
            EXPECT_LT(g->Get<int>("board.dominoes"), records);
        }
        ASSERT_TRUE(g->Run("press tool/done\nframes 1"));
    }
}

TEST_F(EditHistory, AnEditAfterUndoEmptiesTheRedoStack) {
    const std::string start = Text();
    Edit(templates->straight1);
    const std::string afterA = Text();
    Edit(templates->curveRight);
    board->Undo();
    Edit(templates->curveLeft);
    const std::string afterC = Text();
    // The curveLeft edit discarded the undone curveRight, so there is nothing to redo. The two
    // undos that follow step through the first edit to the start, without meeting curveRight
    // again.
    board->Redo();
    EXPECT_EQ(Text(), afterC);
    board->Undo();
    EXPECT_EQ(Text(), afterA);
    board->Undo();
    EXPECT_EQ(Text(), start);
}

TEST_F(EditHistory, UndoAtStartUpChangesNothingButReopensTheTool) {
    // Cleared first, so that an undo or redo that marks the session as changed would be noticed.
    g->controller().session->SetUnsavedChanges(false);
    g->controller().tool->SetMode(ToolMode::STRAIGHT);
    g->Frames(2);
    ty::Object* before = board->tempCurve;
    ASSERT_NE(before, nullptr);
    // Copied by value, because the curve object itself is about to be replaced.
    const Vec3 place = before->position();
    const std::string start = Text();
    board->Undo();
    board->Redo();
    EXPECT_EQ(Text(), start);
    EXPECT_FALSE(g->controller().session->GetUnsavedChanges());
    ASSERT_NE(board->tempCurve, nullptr);
    // Even with nothing to undo, the tool is reopened: a new curve stands at the old one's place,
    // the old one is destroyed and the mode is kept.
    EXPECT_NE(board->tempCurve, before);
    EXPECT_TRUE(before->destroyed());
    EXPECT_EQ(board->tempCurve->position(), place);
    EXPECT_EQ(g->controller().tool->currentMode, ToolMode::STRAIGHT);
}

TEST_F(EditHistory, UndoWithAToolOpenReopensItAtTheRestoredEnd) {
    Edit(templates->straight1);
    g->controller().tool->SetMode(ToolMode::CURVELEFTLARGE);
    g->Frames(2);
    board->Undo();
    ASSERT_NE(board->tempCurve, nullptr);
    // The curve was opened at the end of the straight run. The undo removes that run, so the curve
    // must now start from the start domino.
    EXPECT_EQ(board->tempCurve->position(), board->GetLastDomPosition(true));
    EXPECT_EQ(board->dominoObjects.size(), 1u);
}

TEST_F(EditHistory, AutosaveHoldsTheRestoredLayoutAcrossARestart) {
    Edit(templates->straight1);
    Edit(templates->curveLeftTiny);
    // Written at the edit, while the new dominoes were still to drop in.
    EXPECT_EQ(AllPlaced(Autosave()), Text());
    board->Undo();
    g->Frames(2);
    const std::string afterUndo = Text();
    EXPECT_EQ(AllPlaced(Autosave()), afterUndo);

    // Set just before the restart, to show that the title survives along with the layout.
    g->controller().session->SetTitle("Garden run");
    g->Restart();
    ASSERT_TRUE(g->PlaceBoard());
    // The restart replaced the game, so the old board pointer must not be used any more.
    board = g->controller().placer;
    EXPECT_EQ(Text(), afterUndo);
    // The start domino plus the 10 of the straight run; the undone curve does not come back.
    EXPECT_EQ(board->dominoObjects.size(), 11u);
    // The undo history is not carried over the restart, only the layout, the title and the unsaved
    // flag.
    EXPECT_EQ(board->undoStack.size(), 0u);
    EXPECT_TRUE(g->controller().session->GetUnsavedChanges());
    EXPECT_EQ(g->controller().session->GetTitle(), "Garden run");
}

TEST_F(EditHistory, UnsavedFlagIsTrueOnlyForOne) {
    ty::Preferences& prefs = g->game().preferences();
    DominoSession* session = g->controller().session;
    // The values 2 and -1 tell a test for exactly 1 from a test for anything but zero.
    for (int stored : {0, 1, 2, -1}) {
        prefs.SetInt("UnsavedChanges", stored);
        EXPECT_EQ(session->GetUnsavedChanges(), stored == 1) << stored;
    }
}

// A damaged or empty autosave gives the start domino and a log line (what becomes of the
// file is in tests/tracks/DamagedFiles_test.cpp).
TEST(EditHistoryAutosave, UnreadableAutosaveFallsBackToTheStartDomino) {
    for (const std::string& content :
         {std::string("{\"layout\":[{\"cI\":"), std::string(), std::string("{\"layout\":[]}"),
          std::string("\x01\xff garbage")}) {
        SCOPED_TRACE(content);
        testing::TempFolder folder;
        { std::ofstream(folder.File("temp")) << content; }
        testing::TestGame g(folder.path());
        ASSERT_TRUE(g.Run("frames 2\npress notification/OK"));
        ASSERT_TRUE(g.PlaceBoard());
        DominoPlacer* board = g.controller().placer;
        EXPECT_EQ(board->GetDominoCount(), 1);
        EXPECT_EQ(board->dominoObjects.size(), 1u);
        bool logged = false;
        for (const auto& line : g.world().log().lines()) logged |= line.rfind("error: ", 0) == 0;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
