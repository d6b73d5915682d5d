// The eraser: taps and strokes of the finger on the room remove dominoes as one edit each,
// undone and redone like any other, the removed ones fading out.

#include "tools/Eraser.h"

#include <string>
#include <vector>

#include "RoomFinger.h"
#include "ToolTest.h"
#include "board/BoardSpawner.h"
#include "model/LayoutText.h"
#include "platform/ObjectPool.h"

namespace Orvane::Toppleyard {
namespace {

class EraserTool : public testing::ToolTest {
protected:
    void SetUp() override {
        testing::ToolTest::SetUp();
        track = testing::StraightTrack(10);
        g.Place(track);
        g.Frames(5);
        undoBefore = board->undoStack.size();
        ASSERT_TRUE(g.Run("press addDominoBtn/open\ntoggle segments/ERASE on\nframes 2"));
        ASSERT_TRUE(g.Run(testing::kLookAtTrack));
        ASSERT_NE(Open<Eraser>(), nullptr);
        finger.emplace(g);
    }
    // The track with the records at `gone` left out.
    std::string TextWithout(const std::vector<std::size_t>& gone) const {
        DominoLayout left;
        for (std::size_t i = 0; i < track.layout.size(); ++i) {
            bool removed = false;
            for (std::size_t k : gone) removed = removed || k == i;
            if (removed) continue;
            left.layout.push_back(track.layout[i]);
            left.layout.back().isPlaced = true;  // shown on the board
        }
        return WriteLayoutText(left).value();
    }
    std::string LayoutText() { return g.Get<std::string>("board.layout"); }

    DominoLayout track;
    std::size_t undoBefore = 0;
    std::optional<testing::RoomFinger> finger;
};

TEST_F(EraserTool, ATapOnADominoRemovesItAsOneEdit) {
    ASSERT_TRUE(g.Run(finger->Tap(4) + "\nframes 2"));
    EXPECT_EQ(LayoutText(), TextWithout({4}));
    EXPECT_EQ(board->dominoObjects.size(), 9u);
    EXPECT_EQ(board->undoStack.size(), undoBefore + 1);
    EXPECT_TRUE(g.Get<bool>("session.unsaved"));
}

TEST_F(EraserTool, AStrokeRemovesEveryDominoItCrossesAsOneEdit) {
    ASSERT_TRUE(g.Run(finger->Drag(2, 6) + "\nframes 2"));
    EXPECT_EQ(LayoutText(), TextWithout({2, 3, 4, 5, 6}));
    EXPECT_EQ(board->dominoObjects.size(), 5u);
    EXPECT_EQ(board->undoStack.size(), undoBefore + 1);
}

TEST_F(EraserTool, UndoBringsBackWhatAnEraseRemovedAndRedoRemovesItAgain) {
    const std::string whole = LayoutText();
    ASSERT_TRUE(g.Run(finger->Drag(1, 3) + "\nframes 2"));
    const std::string erased = LayoutText();
    ASSERT_TRUE(g.Run("press topBar/undoBtn\nframes 2"));
    EXPECT_EQ(LayoutText(), whole);
    EXPECT_EQ(board->dominoObjects.size(), 10u);
    ASSERT_TRUE(g.Run("press topBar/redoBtn\nframes 2"));
    EXPECT_EQ(LayoutText(), erased);
    EXPECT_EQ(board->dominoObjects.size(), 7u);
    EXPECT_EQ(g.Get<std::string>("tool.open"), "eraser") << "the eraser stays open";
}

// Undo opens the eraser again; its old copy's clean-up must not hand taps back to knocking.
TEST_F(EraserTool, AfterUndoATapStillErasesAndKnocksNothing) {
    ASSERT_TRUE(g.Run(finger->Tap(4) + "\nframes 2\npress topBar/undoBtn\nframes 2"));
    ASSERT_TRUE(g.Run(finger->Tap(2) + "\nframes 2"));
    EXPECT_FALSE(g.Get<bool>("playback.isPlaying"));
    EXPECT_EQ(LayoutText(), TextWithout({2}));
}

TEST_F(EraserTool, ATapBesideTheTrackRemovesNothingAndIsNoEdit) {
    const Vec3 beside = finger->PixelOf(Vec3{0.2f, 0, 0.1f});
    ASSERT_TRUE(
        g.Run("tap " + std::to_string(beside.x) + " " + std::to_string(beside.y) + "\nframes 2"));
    EXPECT_EQ(g.Get<int>("board.dominoes"), 10);
    EXPECT_EQ(board->undoStack.size(), undoBefore);
}

TEST_F(EraserTool, ATapErasesInsteadOfKnocking) {
    ASSERT_TRUE(g.Run(finger->Tap(0) + "\nframes 30"));
    EXPECT_FALSE(g.Get<bool>("playback.isPlaying"));
    EXPECT_EQ(g.Get<int>("board.toppled"), 0);
}

// The chain's first domino is whatever record comes first: erase the first and the
// second is it, in the state and for the knock.
TEST_F(EraserTool, ErasingTheFirstDominoMakesTheNextOneTheChainsFirst) {
    ASSERT_TRUE(g.Run(finger->Tap(0) + "\nframes 2"));
    ASSERT_NE(board->firstDomino, nullptr);
    EXPECT_EQ(board->firstDomino, board->dominoObjects.front());
    const Vec3 second = board->GetRecordWorldPosition(0);
    EXPECT_NEAR(second.z, board->object().TransformPoint(track.layout[1].p).z, 1e-5f);
    EXPECT_NEAR(board->firstDomino->position().z, second.z, 1e-5f);
}

TEST_F(EraserTool, AStrokeOverTheWholeTrackKeepsItsFirstDomino) {
    ASSERT_TRUE(g.Run(finger->Drag(0, 9) + "\nframes 2"));
    EXPECT_EQ(LayoutText(), TextWithout({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(EraserTool, RemovedDominoesFadeOutAndGoBackToThePool) {
    ASSERT_TRUE(g.Run(finger->Tap(5)));
    g.Frames(3);
    // The fading copy stands under the board where the domino stood, on its way out.
    std::vector<ty::Object*> fading;
    for (std::size_t i = 0; i < board->object().childCount(); ++i) {
        ty::Object* o = board->object().child(i);
        if (g.world().pool().TemplateOf(*o) == board->previewModel) fading.push_back(o);
    }
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_NEAR(fading[0]->position().z, board->object().TransformPoint(track.layout[5].p).z,
                1e-5f);
    const float alpha = ColorOf(fading[0]).a;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    const std::size_t idleWhileFading = g.world().pool().IdleCount(*board->previewModel);
    g.Frames(static_cast<int>(BoardSpawner::kFadeSeconds * 60) + 2);
    EXPECT_NE(fading[0]->parent(), &board->object()) << "faded out, the copy leaves the board";
    EXPECT_EQ(g.world().pool().IdleCount(*board->previewModel), idleWhileFading + 1);
}

// A stroke and the tap that ends it (the finger lifts where it went down) are one edit.
TEST_F(EraserTool, AFingerDownAndUpOnADominoIsOneEdit) {
    const Vec3 at = finger->PixelOf(3);
    ty::Pointer& p = g.world().pointer();
    p.down = true;
    p.position = {at.x, static_cast<float>(g.world().screen().height) - at.y, 0};
    g.Frames(3);
    p.down = false;
    g.game().content().screenTap.Raise();
    g.Frames(2);
    EXPECT_EQ(LayoutText(), TextWithout({3}));
    EXPECT_EQ(board->undoStack.size(), undoBefore + 1);
}

TEST_F(EraserTool, DoneClosesTheEraserAndTapsKnockAgain) {
    ASSERT_TRUE(g.Run("press tool/done\nframes 2"));
    EXPECT_EQ(g.Get<std::string>("tool.currentMode"), "NONE");
    EXPECT_FALSE(g.world().pointer().toolTakesTheRoom);
}

}  // namespace
}  // namespace Orvane::Toppleyard
