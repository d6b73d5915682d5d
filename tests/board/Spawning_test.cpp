// Spawn passes of the board: one object per record in layout order, and the
// drop of appended runs in real time.

#include <gtest/gtest.h>

#include "board/DominoPlacer.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {
namespace {

TEST(BoardSpawning, OverlappingPassesGiveEachRecordOneObjectInOrder) {
    testing::TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    DominoPlacer* board = g.controller().placer;
    SplineTemplates* t = g.controller().templates;
    // Three runs confirmed while the earlier ones are still dropping in.
    const int curveCount =
        static_cast<int>(g.controller().patterns->GetSpline(*t->curveRight).size());
    board->ConfirmSpline(t->straight1);
    g.Frames(3);
    board->ConfirmSpline(t->curveRight);
    g.Frames(3);
    board->ConfirmSpline(t->straight1);
    g.Frames(200);
    ASSERT_EQ(board->GetDominoCount(), 1 + 10 + curveCount + 10);
    ASSERT_EQ(board->dominoObjects.size(), static_cast<std::size_t>(board->GetDominoCount()));
    for (std::size_t i = 0; i < board->dominoObjects.size(); ++i) {
        const Vec3 expected = board->currentLayout.layout[i].p;  // the board sits at the origin
        const Vec3 got = board->object().InverseTransformPoint(board->dominoObjects[i]->position());
        ASSERT_NEAR(got.x, expected.x, 1e-5f) << i;
        ASSERT_NEAR(got.z, expected.z, 1e-5f) << i;
        for (std::size_t j = 0; j < i; ++j)
            ASSERT_NE(board->dominoObjects[i], board->dominoObjects[j]);
    }
}

// Appended dominoes drop in one per 0.05 s of real time, each over 0.4 s of
// real time, whatever the game's time scale.
TEST(BoardSpawning, DropRunsInRealTimeAtAnyTimeScale) {
    for (float scale : {1.0f, 0.1f}) {
        SCOPED_TRACE(scale);
        testing::TestGame g;
        ASSERT_TRUE(g.PlaceBoard());
        DominoPlacer* board = g.controller().placer;
        g.controller().SetTimeScale(scale);
        ASSERT_FLOAT_EQ(g.world().time().timeScale, scale);
        const float dt = 0.01f;
        board->ConfirmSpline(g.controller().templates->straight1);
        ty::Object* firstNew = board->dominoObjects.at(1);
        EXPECT_NEAR(firstNew->child(0)->localPosition().y, 0.2f, 1e-6f);
        // 0.125 s of real time: spawned at 0, 0.05 and 0.1 s.
        for (int i = 0; i < 12; ++i) g.Frame(dt);
        g.game().Frame(0.005f);
        EXPECT_EQ(board->dominoObjects.size(), 1u + 3u);
        const float midDrop = firstNew->child(0)->localPosition().y;
        EXPECT_GT(midDrop, 0.0f);
        EXPECT_LT(midDrop, 0.2f);
        // The first one has landed after 0.4 s.
        for (int i = 0; i < 28; ++i) g.Frame(dt);
        EXPECT_NEAR(firstNew->child(0)->localPosition().y, 0.0f, 1e-6f);
        EXPECT_EQ(board->dominoObjects.size(), 1u + 9u);
        for (int i = 0; i < 60; ++i) g.Frame(dt);
        EXPECT_EQ(board->dominoObjects.size(), 11u);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
