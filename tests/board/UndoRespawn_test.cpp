// Undo and redo show the layout they go to by touching only the records the step changed:
// every other domino object stays as it was (the same object, not dressed again), and the
// board ends as a full respawn of the layout would show it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/DominoPlacer.h"
#include "platform/ObjectPool.h"
#include "platform/Render.h"
#include "stage/SceneController.h"
#include "tests/GameTestKit.h"
#include "tools/DominoPatterns.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard {
namespace {

// A colour no palette gives: an object still wearing it after a step was not touched.
constexpr Rgba kMark{0.123f, 0.456f, 0.789f, 1};

ty::MeshRenderer* Look(ty::Object* o) {
    return o->GetComponentInChildren<ty::MeshRenderer>();
}

// What a shown domino is, its colour aside.
struct Shown {
    const ty::Prefab* made = nullptr;
    Vec3 position, bodyPosition;
    Quat rotation, bodyRotation;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> ShownBoard(DominoPlacer& board, ty::World& world) {
    std::vector<Shown> out;
    for (ty::Object* o : board.dominoObjects) {
        const ty::Object* body = o->child(0);
        out.push_back({world.pool().TemplateOf(*o), o->position(), body->localPosition(),
                       o->rotation(), body->localRotation()});
    }
    return out;
}

struct EditCase {
    const char* name;
    std::function<void(testing::TestGame&, DominoPlacer&)> edit;
};

class UndoRespawn : public ::testing::TestWithParam<EditCase> {};

TEST_P(UndoRespawn, OnlyTheRecordsTheStepChangesAreShownAnew) {
    testing::TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    DominoPlacer& board = *g.controller().placer;
    // A board of a few edits, so that the step has objects to leave alone.
    board.ConfirmSpline(g.controller().templates->straight1);
    g.Frames(150);
    board.ConfirmSpline(g.controller().templates->curveRight);
    g.Frames(150);
    GetParam().edit(g, board);
    g.Frames(150);
    ASSERT_EQ(board.Validate(), "");

    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        std::vector<ty::ObjectHandle> before;
        for (ty::Object* o : board.dominoObjects) {
            Look(o)->material.color = kMark;
            before.push_back(o->handle());
        }
        undo ? board.Undo() : board.Redo();
        EXPECT_EQ(board.Validate(), "");
        const std::size_t after = board.dominoObjects.size();
        ASSERT_NE(after, before.size()) << "the edit changed the number of records";

        // Every record that stayed keeps its object, in order; only the others are new.
        std::size_t kept = 0, from = 0;
        for (ty::Object* o : board.dominoObjects) {
            if (Look(o)->material.color != kMark) continue;
            ++kept;
            while (from < before.size() && !(before[from] == o->handle())) ++from;
            EXPECT_LT(from, before.size()) << "a kept object out of order";
            ++from;
        }
        EXPECT_EQ(kept, std::min(after, before.size()));

        // The same board as every object shown anew.
        const std::vector<Shown> patched = ShownBoard(board, g.world());
        board.FinishMovingScene();
        EXPECT_EQ(patched, ShownBoard(board, g.world()));
        EXPECT_EQ(board.Validate(), "");
    }
}

// A domino knocked off its place is shown standing again by the next step, as a full
// respawn would show it, though its record stayed.
TEST(UndoRespawnMoved, ADominoOffItsPlaceStandsAgainAfterAStep) {
    testing::TestGame g;
    ASSERT_TRUE(g.PlaceBoard());
    DominoPlacer& board = *g.controller().placer;
    board.ConfirmSpline(g.controller().templates->straight1);
    g.Frames(150);
    board.ConfirmSpline(g.controller().templates->straight1);
    g.Frames(150);
    ASSERT_GT(board.dominoObjects.size(), 3u);
    ty::Object* body = board.dominoObjects[2]->child(0);
    const Vec3 home = body->localPosition();
    const Quat standing = body->localRotation();
    body->SetLocalPosition(home + Vec3{0, 0.01f, 0.02f});
    body->SetLocalRotation(Quat::Identity());
    board.Undo();
    EXPECT_EQ(board.Validate(), "");
    ASSERT_GT(board.dominoObjects.size(), 2u);
    const ty::Object* shown = board.dominoObjects[2]->child(0);
    EXPECT_EQ(shown->localPosition(), home);
    EXPECT_EQ(shown->localRotation(), standing);
}

INSTANTIATE_TEST_SUITE_P(
    EachEditKind, UndoRespawn,
    ::testing::Values(
        EditCase{"StraightRun",
                 [](testing::TestGame& g, DominoPlacer& board) {
                     board.ConfirmSpline(g.controller().templates->straight1);
                 }},
        EditCase{"Diamond",
                 [](testing::TestGame& g, DominoPlacer& board) {
                     board.ConfirmProcedural(g.controller().patterns->GetDiamond(3, true));
                 }},
        EditCase{"EraseScattered",
                 [](testing::TestGame&, DominoPlacer& board) {
                     board.RemoveDominoes({1, 4, 5, 9});
                 }},
        EditCase{"EraseTheStart",
                 [](testing::TestGame&, DominoPlacer& board) { board.RemoveDominoes({0}); }}),
    [](const ::testing::TestParamInfo<EditCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Orvane::Toppleyard
