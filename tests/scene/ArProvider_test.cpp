// The game built on an AR provider the front end gives (the browser's WebXR session)
// instead of the simulated room.

#include <gtest/gtest.h>

#include "platform/ar/WebXr.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::testing {
namespace {

// A game on a WebXR session, and the phone's reports to it.
struct XrGame {
    ty::ar::WebXrSession* xr = nullptr;
    std::unique_ptr<TestGame> game;

    XrGame() {
        GameOptions options = TestOptions();
        options.arProvider = [this](ty::Object& session) {
            xr = session.AddComponent<ty::ar::WebXrSession>();
            return xr;
        };
        game = std::make_unique<TestGame>(options);
    }
    // The phone held 1.4 m over the floor of a 'local' space (whose origin is the
    // phone's start), tilted down to the floor ahead; the floor a square `half`
    // metres either side of the point under the phone, when given.
    void Report(std::optional<float> half, bool table = false) {
        ty::ar::XrFrameReport r;
        r.view = ty::ar::XrPose{{0, 0, 0}, ty::AngleAxis(-50, {1, 0, 0})};
        r.projectionYScale = 1.6f;
        r.viewportWidth = 1080;
        r.viewportHeight = 2340;
        r.planes.emplace();
        if (half) {
            ty::ar::XrPlaneReport floor;
            floor.id = 1;
            floor.horizontal = true;
            floor.pose = {{0, -1.4f, 0}, Quat::Identity()};
            floor.polygon = {-*half, -*half, *half, -*half, *half, *half, -*half, *half};
            r.planes->push_back(floor);
        }
        if (table) {
            // A table top 0.41 m over the floor, right under the centre of the view.
            ty::ar::XrPlaneReport top;
            top.id = 2;
            top.horizontal = true;
            top.pose = {{0, -0.99f, 0}, Quat::Identity()};
            top.polygon = {-0.4f, -1.1f, 0.4f, -1.1f, 0.4f, -0.55f, -0.4f, -0.55f};
            r.planes->push_back(top);
        }
        xr->SubmitFrame(std::move(r));
    }
};

TEST(ArProvider, TheGameOnTheBrowsersSessionHasNoSimulatedRoom) {
    XrGame g;
    ASSERT_NE(g.xr, nullptr);
    const SceneContent& content = g.game->game().content();
    EXPECT_EQ(content.ar, g.xr);
    EXPECT_EQ(content.simulatedAr, nullptr);
    EXPECT_EQ(g.xr->camera, content.camera);
    // No furniture of the simulated room stands in the real one.
    EXPECT_TRUE(content.room.furniture.empty());
    for (auto* body : g.game->world().FindObjectsOfType<ty::RigidBody>())
        EXPECT_NE(body->layerName, "Furniture") << body->object().name();
}

TEST(ArProvider, TheGameSetsTheBoardDownOnTheFloorTheBrowserFoundAndPlaysOnIt) {
    XrGame g;
    TestGame& game = *g.game;
    // Scanning while the browser has found nothing.
    g.Report(std::nullopt);
    ASSERT_TRUE(game.Run("until panels.scanning == true 5\nwait 2"));
    EXPECT_TRUE(game.Get<bool>("panels.scanning"));
    EXPECT_FALSE(game.Get<bool>("panels.placeScene"));
    // The floor under the centre of the view: the board can be set down.
    g.Report(1.5f);
    // The board follows the centre of the view until it is set down.
    ASSERT_TRUE(game.Run(
        "until panels.placeScene == true 5\nframes 2\npress placeScene/placeSceneBtn\nwait 1"));
    const auto scene = game.Get<std::vector<float>>("scene.position");
    ASSERT_EQ(scene.size(), 3u);
    EXPECT_NEAR(scene[1], 0, 1e-4f);  // on the floor, at the game's floor height
    // 1.4 m up, 50 degrees down: the centre of the view meets the floor 1.17 m ahead.
    EXPECT_NEAR(scene[2], 1.4f / std::tan(50 * ty::kDegToRad), 0.01f);
    // A straight run on it topples on the game's floor.
    ASSERT_TRUE(game.Run(R"(
press addDominoBtn/open
toggle segments/STRAIGHT on
press tool/confirm
wait 1
press tool/done
expect board.dominoes == 11
press playbtn/play
until board.toppled == 11 20
)"));
}

// A board set on a table the phone found falls on the table: the plane stands as a
// collider, so the dominoes knocked there come to rest on it, not at the floor's height.
TEST(ArProvider, DominoesOnATableThePhoneFoundFallOnTheTable) {
    XrGame g;
    TestGame& game = *g.game;
    g.Report(1.5f, true);
    ASSERT_TRUE(game.Run(
        "until panels.placeScene == true 5\nframes 2\npress placeScene/placeSceneBtn\nwait 1"));
    const auto scene = game.Get<std::vector<float>>("scene.position");
    ASSERT_EQ(scene.size(), 3u);
    ASSERT_NEAR(scene[1], 0.41f, 0.01f);
    ASSERT_TRUE(game.Run(R"(
press addDominoBtn/open
toggle segments/STRAIGHT on
press tool/confirm
wait 1
press tool/done
expect tool.warnings == []
press playbtn/play
until board.toppled == 11 20
wait 2
)"));
    for (std::size_t i = 0; i < game.board().dominoObjects.size(); ++i)
        EXPECT_GT(game.body(i)->position().y, 0.38f) << i;
}

}  // namespace
}  // namespace Orvane::Toppleyard::testing
