// The board's own check (DominoPlacer::Validate): a board built and edited through its
// operations is in step, and each way of getting out of step is named. The test game runs
// the check after every script step, so a step that leaves the board out of step fails.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/DominoPlacer.h"
#include "platform/Assert.h"
#include "platform/ObjectPool.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

#if TY_CHECKS_ON

class BoardValidate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g.PlaceBoard());
        g.Place(ReadLayoutText(testing::StraightTrackText(5)).value());
        g.Frames(5);
    }
    testing::TestGame g;
};

TEST_F(BoardValidate, EachWayOutOfStepIsNamed) {
    const struct {
        const char* what;
        std::function<void(DominoPlacer&)> spoil;
    } cases[] = {
        {"is marked placed but no object shows it",
         [](DominoPlacer& b) { b.dominoObjects.pop_back(); }},
        {"is shown but not marked placed",
         [](DominoPlacer& b) { b.currentLayout.layout[2].isPlaced = false; }},
        {"its object stands away from it",
         [](DominoPlacer& b) {
             b.dominoObjects[3]->SetPosition({1, 0, 1});
         }},
        {"the chain's first domino is not the first object",
         [](DominoPlacer& b) { b.firstDomino = b.dominoObjects[1]; }},
        {"domino objects show", [](DominoPlacer& b) { b.currentLayout.layout.resize(3); }},
        {"an idle copy of the pool is out of the pool",
         [](DominoPlacer& b) {
             ty::Object* last = b.dominoObjects.back();
             b.dominoObjects.pop_back();
             b.currentLayout.layout.back().isPlaced = false;
             b.currentLayout.layout.pop_back();
             b.world().pool().Despawn(last);
             last->SetParent(&b.object());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestGame fresh;
        ASSERT_TRUE(fresh.PlaceBoard());
        fresh.Place(ReadLayoutText(testing::StraightTrackText(5)).value());
        fresh.Frames(5);
        ASSERT_EQ(fresh.board().Validate(), "");
        c.spoil(fresh.board());
        EXPECT_NE(fresh.board().Validate().find(c.what), std::string::npos)
            << fresh.board().Validate();
    }
}

TEST_F(BoardValidate, AScriptStepThatLeavesTheBoardOutOfStepFails) {
    ASSERT_TRUE(g.Run("frames 1"));
    g.board().firstDomino = g.board().dominoObjects[2];
    const auto r = g.Run("frames 1");
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("after this step: the chain's first domino"),
              std::string::npos)
        << r.message();
}

#endif

}  // namespace
}  // namespace Orvane::Toppleyard
