// Build from here: a tap on a domino makes the next run continue from it; the board's
// anchor holds until a run is added or the tools close.

#include "tools/BuildFrom.h"

#include <optional>

#include "RoomFinger.h"
#include "ToolTest.h"

namespace Orvane::Toppleyard {
namespace {

class BuildFromTool : public testing::ToolTest {
protected:
    void SetUp() override {
        testing::ToolTest::SetUp();
        g.Place(testing::StraightTrack(10));
        g.Frames(5);
        ASSERT_TRUE(g.Run("press addDominoBtn/open\ntoggle segments/FROM on\nframes 2"));
        ASSERT_TRUE(g.Run(testing::kLookAtTrack));
        ASSERT_NE(Open<BuildFrom>(), nullptr);
        finger.emplace(g);
    }
    bool AnchorIsNull() { return g.Dump()["board"]["anchor"].is_null(); }

    std::optional<testing::RoomFinger> finger;
};

TEST_F(BuildFromTool, ATapOnADominoAnchorsTheNextRunAndMarksIt) {
    EXPECT_TRUE(AnchorIsNull());
    ASSERT_TRUE(g.Run(finger->Tap(3) + "\nframes 1"));
    EXPECT_EQ(g.Get<int>("board.anchor"), 3);
    const auto* mark = Open<BuildFrom>()->mark;
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->enabled());
    EXPECT_NEAR(mark->object().position().z, board->GetRecordWorldPosition(3).z, 1e-5f);
    EXPECT_FALSE(g.Get<bool>("playback.isPlaying")) << "the tap is the tool's, not a knock";
}

TEST_F(BuildFromTool, TheNextRunStartsAtTheAnchorAndIsAppendedAtTheEnd) {
    ASSERT_TRUE(g.Run(finger->Tap(3) + "\nframes 1"));
    ASSERT_TRUE(g.Run("toggle segments/STRAIGHT on\nframes 2"));
    EXPECT_EQ(g.Get<int>("board.anchor"), 3) << "picking the next tool keeps the anchor";
    // The preset tool opens at the anchor, not at the end of the track.
    ASSERT_NE(board->tempCurve, nullptr);
    EXPECT_NEAR(board->tempCurve->position().z, board->GetRecordWorldPosition(3).z, 1e-5f);
    ASSERT_TRUE(g.Run("press tool/confirm\nframes 30"));
    const auto& records = board->currentLayout.layout;
    ASSERT_GT(records.size(), 10u);
    // Records 0..9 are as they were; the run follows record 3 along +z and comes after
    // them in the layout, and the anchor is let go.
    EXPECT_FLOAT_EQ(records[9].p.z, 0.024f * 9);
    EXPECT_GT(records[10].p.z, records[3].p.z);
    EXPECT_LT(records[10].p.z, records[3].p.z + 0.05f);
    EXPECT_TRUE(AnchorIsNull());
}

TEST_F(BuildFromTool, ATapOnTheLastDominoOrClosingTheToolsLetsTheAnchorGo) {
    ASSERT_TRUE(g.Run(finger->Tap(3) + "\n" + finger->Tap(9)));
    EXPECT_TRUE(AnchorIsNull());
    ASSERT_TRUE(g.Run(finger->Tap(2)));
    EXPECT_EQ(g.Get<int>("board.anchor"), 2);
    ASSERT_TRUE(g.Run("press tool/done\nframes 2"));
    EXPECT_TRUE(AnchorIsNull());
}

TEST_F(BuildFromTool, UndoLetsTheAnchorGo) {
    g.AddOneDomino();
    tool->SetMode(ToolMode::FROM);
    g.Frames(2);
    ASSERT_TRUE(g.Run(finger->Tap(4)));
    ASSERT_EQ(g.Get<int>("board.anchor"), 4);
    ASSERT_TRUE(g.Run("press topBar/undoBtn\nframes 2"));
    EXPECT_TRUE(AnchorIsNull());
}

}  // namespace
}  // namespace Orvane::Toppleyard
