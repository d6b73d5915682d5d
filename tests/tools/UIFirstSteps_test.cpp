// The first-time hints: each says what to do next until the player has done it, once.

#include "tools/UIFirstSteps.h"

#include <gtest/gtest.h>

#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

TEST(FirstSteps, EachHintSaysWhatToDoUntilItIsDoneAndNeverAgain) {
    TestGame g;
    ASSERT_TRUE(g.Run("camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 15"));
    EXPECT_FALSE(g.Visible("addHint/line"));  // nothing to add dominoes to yet
    ASSERT_TRUE(g.Run("press placeScene/placeSceneBtn\nwait 1"));
    EXPECT_TRUE(g.Visible("addHint/line"));
    EXPECT_FALSE(g.Visible("aimHint/line"));
    // Opening the menu is what the hint asked: it goes, and the next comes with a tool.
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.5"));
    EXPECT_FALSE(g.Visible("addHint/line"));
    ASSERT_TRUE(g.Run("toggle segments/STRAIGHT on\nwait 0.5"));
    EXPECT_TRUE(g.Visible("aimHint/line"));
    // Leaving the tool without a run keeps the aim hint for the next tool.
    ASSERT_TRUE(g.Run("press tool/done\nwait 0.5"));
    EXPECT_FALSE(g.Visible("aimHint/line"));
    EXPECT_FALSE(g.Visible("addHint/line"));  // done once is done
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.5\ntoggle segments/DIAMOND on\nwait 0.5"));
    EXPECT_TRUE(g.Visible("aimHint/line"));
    ASSERT_TRUE(g.Run("press tool/confirm\nwait 0.5"));
    EXPECT_FALSE(g.Visible("aimHint/line"));

    // A player who has done both sees neither again.
    g.Restart();
    ASSERT_TRUE(g.PlaceBoard());
    ASSERT_TRUE(g.Run("wait 0.5"));
    EXPECT_FALSE(g.Visible("addHint/line"));
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.5\ntoggle segments/STRAIGHT on\nwait 0.5"));
    EXPECT_FALSE(g.Visible("aimHint/line"));
}

}  // namespace
}  // namespace Orvane::Toppleyard
