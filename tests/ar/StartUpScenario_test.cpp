// The start-up through the real pieces, scripted as a player would do it:
// scan (the ceiling finds nothing), the first move (no cancel), place, build,
// move from the top bar and cancel.

#include <gtest/gtest.h>

#include <sstream>

#include "board/DominoPlacer.h"
#include "harness/Scenario.h"
#include "harness/StateDump.h"
#include "tests/GameTestKit.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// A failure reports the line within the script text, not within this source. The ASSERT leaves
// only this function, so the calling test carries on after it.
void RunScript(ScenarioRunner& runner, std::string_view text) {
    const auto r = runner.RunText(text);
    ASSERT_TRUE(r.ok()) << "line " << r.error().line << ": " << r.error().message;
}

// Returns its own copy, so the value outlives the temporary dump it is read from. The key has to
// exist in the dump.
nlohmann::ordered_json Dump(TestGame& rig, const char* key) {
    return *FindInDump(StateDump(rig.game()), key);
}

TEST(StartUpScenario, ScanPlaceBuildMoveAndCancel) {
    TestGame rig;
    std::ostringstream out;
    ScenarioRunner runner(rig.game(), out);

    // One frame and 0.5 s fall short of the 1 s delay of the scan panel; the further 5 s go well
    // past it. The same runner and game serve the later scripts, so each takes up where the one
    // before stopped.
    RunScript(runner, R"(
        # The phone looks at the ceiling: no plane, the scan goes on.
        camera 0 1.4 -1.2 0 2.6 1.0
        frames 1
        # The interface is hidden from the first frame; the scan panel comes after 1 s.
        expect panels.topBar == false
        expect panels.scanning == false
        wait 0.5
        expect panels.scanning == false
        wait 5
        expect panels.scanning == true
        expect controller.waitingForPoint == true
        expect panels.placeScene == false
        expect marker.shown == false
        # At the floor: the plane is found, and the first move begins.
        camera 0 1.35 -1.2 0 0 0.4
        until controller.waitingForPoint == false 5
        until panels.placeScene == true 3
        expect panels.scanning == false
        expect panels.topBar == false
        frames 2
    )");
    // The first move offers no cancel: the board must be placed.
    EXPECT_FALSE(rig.Visible("placeScene/cancelPlaceSceneBtn"));
    EXPECT_TRUE(rig.Visible("placeScene/placeSceneBtn"));
    // The board follows the view before it is confirmed: the camera aims at z = 0.4 on the floor,
    // so the third component must already be there.
    const auto followed = Dump(rig, "scene.position");
    EXPECT_NEAR(followed[2].get<float>(), 0.4f, 2e-3f);

    RunScript(runner, R"(
        press placeScene/placeSceneBtn
        frames 2
        expect panels.placeScene == false
        expect panels.topBar == true
        expect marker.shown == true
    )");
    // Kept as dumped JSON values, so that the checks after the cancel compare exactly, with no
    // tolerance.
    const auto placedPos = Dump(rig, "scene.position");
    const auto placedRot = Dump(rig, "scene.rotation");

    // A straight run from the end of the track.
    DominoPlacer& board = *rig.controller().placer;
    const int before = board.GetDominoCount();
    rig.controller().tool->SetMode(ToolMode::STRAIGHT);
    board.ConfirmSpline(rig.controller().templates->straight1);
    rig.controller().tool->SetMode(ToolMode::NONE);
    // The run has 10 dominoes, dropped 0.05 s apart over 0.4 s each, so the last lands after about
    // 9 * 0.05 + 0.4 = 0.85 s. Two seconds let the run finish before the board is moved.
    RunScript(runner, "wait 2\n");
    EXPECT_GT(board.GetDominoCount(), before);

    // The placed position is spliced into the script as JSON text, to be compared while the move
    // is under way. The view shifts from (0, 0, 0.4) to (-0.4, 0, 0.5), so a board that follows it
    // must differ.
    RunScript(runner, R"(
        press topBar/moveSceneBtn
        frames 1
        expect panels.placeScene == true
        expect panels.topBar == false
        camera 0.8 1.3 -1.0 -0.4 0 0.5
        wait 1
        expect scene.position != )" +
                          placedPos.dump() + R"(
        press placeScene/cancelPlaceSceneBtn
        frames 2
        expect panels.placeScene == false
        expect panels.topBar == true
    )");
    // Back exactly where it was placed.
    EXPECT_EQ(Dump(rig, "scene.position"), placedPos);
    EXPECT_EQ(Dump(rig, "scene.rotation"), placedRot);
    // Carrying the board away and back must leave one object for each record.
    EXPECT_EQ(board.GetDominoCount(), static_cast<int>(board.dominoObjects.size()));
}

}  // namespace
}  // namespace Orvane::Toppleyard
