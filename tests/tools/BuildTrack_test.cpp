// A whole track built with every tool through the interface, undone back to
// the start domino and redone, and kept across a restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/CursorInfo.h"
#include "board/DominoPlacer.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

struct Step {
    const char* toggle;
    int taps;     // confirm presses for one run
    Vec3 cursor;  // floor cursor relative to the last domino (its own axes), for the curve tools
};

TEST(BuildTrack, EveryToolThenUndoAllAndRedoAll) {
    testing::TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    g.TakeOverFloorCursor();
    DominoPlacer* board = g.controller().placer;
    CursorInfo* cursor = g.controller().cursorInfo;
    ASSERT_NE(cursor, nullptr);
    const Step steps[] = {
        {"STRAIGHT", 1, {}},
        {"CURVELEFTSMALL", 1, {}},
        {"CURVERIGHTSMALL", 1, {}},
        {"CURVELEFTMEDIUM", 1, {}},
        {"CURVERIGHTMEDIUM", 1, {}},
        {"CURVELEFTLARGE", 1, {}},
        {"CURVERIGHTLARGE", 1, {}},
        {"LINESMOOTH", 1, {0.08f, 0, 0.3f}},
        {"CURVECUSTOM", 2, {-0.1f, 0, 0.35f}},
        {"DIAMOND", 1, {}},
        {"STRAIGHT", 1, {}},
    };
    std::vector<std::string> texts{board->GetLayoutSerialized().value()};
    ASSERT_TRUE(g.Run("press addDominoBtn/open"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.toggle);
        const int before = board->GetDominoCount();
        ASSERT_TRUE(g.Run(std::string("toggle segments/") + s.toggle + " on\nframes 2"));
        const Vec3 end = board->GetLastDomPosition(true);
        const Quat endRot = board->GetLastDomRotation(true);
        for (int tap = 0; tap < s.taps; ++tap) {
            // The end point first, then (custom curve) the control point halfway.
            const Vec3 local = tap == 0 ? s.cursor : s.cursor * 0.5f + Vec3{0.03f, 0, 0};
            cursor->floorCursorPosition = end + Rotate(endRot, local);
            ASSERT_TRUE(g.Run("frames 30\npress tool/confirm"));
        }
        ASSERT_TRUE(
            g.Run("until board.objects == " + std::to_string(board->GetDominoCount()) + " 10"));
        EXPECT_GT(board->GetDominoCount(), before);
        EXPECT_EQ(g.Dump()["board"]["dominoes"].get<int>(), board->GetDominoCount());
        texts.push_back(board->GetLayoutSerialized().value());
        // Leave the tool the way a finger does before picking the next one: Done closes
        // the menu, and + opens it again.
        ASSERT_TRUE(
            g.Run("press tool/done\nframes 1\nexpect tool.open == null\n"
                  "expect panels.segments == false\npress addDominoBtn/open"));
    }
    ASSERT_EQ(board->undoStack.size(), std::size(steps));

    for (std::size_t i = texts.size() - 1; i-- > 0;) {
        board->Undo();
        g.Frames(1);
        ASSERT_EQ(board->GetLayoutSerialized().value(), texts[i]) << i;
        ASSERT_EQ(board->dominoObjects.size(), static_cast<std::size_t>(board->GetDominoCount()));
    }
    EXPECT_EQ(board->GetDominoCount(), 1);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        board->Redo();
        g.Frames(1);
        ASSERT_EQ(board->GetLayoutSerialized().value(), texts[i]) << i;
    }
    ASSERT_TRUE(g.Run("expect board.redo == 0"));

    // The autosave brings the whole track back in a new game.
    g.Restart();
    ASSERT_TRUE(g.PlaceBoard());
    EXPECT_EQ(g.controller().placer->GetLayoutSerialized().value(), texts.back());
}

}  // namespace
}  // namespace Orvane::Toppleyard
