/*
 * Checks the shadow switch, the choice of domino material and the version label, partly by calling
 * Quality directly and partly through the settings menu. The tests that look at the board choose
 * material 2 and then check what the dominoes wear. In the scripts board.materials lists the
 * distinct indices worn: it reads [2] with 11 objects on the board, and [] while the board is
 * being moved and shows previews.
 */
#include "prefs/Quality.h"

#include "platform/Version.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

TEST(Quality, ToggleShadowsAlternatesBetweenHardShadowsAndNone) {
    TestGame t;
    // All is neither of the two states being alternated; the first toggle from it goes to
    // HardOnly, not to None.
    t.world().shadows = ty::ShadowQuality::All;
    Quality* q = t.controller().quality;
    const ty::ShadowQuality expected[] = {ty::ShadowQuality::HardOnly, ty::ShadowQuality::None,
                                          ty::ShadowQuality::HardOnly};
    for (auto e : expected) {
        q->ToggleShadows();
        EXPECT_EQ(t.world().shadows, e);
    }
}

TEST(Quality, TheShadowsToggleFollowsTheSceneSetting) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    EXPECT_TRUE(t.Run(R"(
        press topBar/settingsBtn
        frames 20
        expect quality.shadows == true
        press settingsMenu/shadows
        expect quality.shadows == false
        press settingsMenu/shadows
        expect quality.shadows == true
    )"));
    // The script read the setting; this reads the widget, which must agree with it after the two
    // presses.
    auto* toggle =
        dynamic_cast<ty::ui::Toggle*>(ty::ui::FindControl(t.world(), "settingsMenu/shadows"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn());
}

TEST(Quality, AnIndexOutOfRangeChangesNothingAndRaisesNothing) {
    TestGame t;
    Quality* q = t.controller().quality;
    ASSERT_GE(q->materials.size(), 3u);
    int raised = 0;
    q->onMaterialChanged.Subscribe([&]() { ++raised; });
    q->SetMaterial(1);
    // With three materials the tries are 3 and -1, the nearest invalid index at each end; both
    // must leave index 1 chosen.
    for (int bad : {static_cast<int>(q->materials.size()), -1}) {
        q->SetMaterial(bad);
        EXPECT_EQ(q->currentMaterial(), 1);
    }
    // The one count comes from the valid call above the loop.
    EXPECT_EQ(raised, 1);
    q->SetMaterial(1);  // the same index is announced again
    EXPECT_EQ(raised, 2);
}

TEST(Quality, ChoosingAMaterialInTheMenuRedressesEveryDomino) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    // The two default dominoes only need renderers to dress, so their places do not matter.
    t.controller().placer->ConfirmProcedural({Domino{}, Domino{}});
    t.Frames(30);
    EXPECT_TRUE(
        t.Run("press topBar/settingsBtn\nframes 20\npress settingsMenu/material/2\nexpect "
              "quality.material == 2"));
    ASSERT_FALSE(t.controller().placer->dominoObjects.empty());
    for (ty::Object* o : t.controller().placer->dominoObjects) {
        auto* r = o->GetComponentInChildren<ty::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->material.shading, ty::Shading::Wood);
    }
    const Quality* q = t.controller().quality;
    EXPECT_EQ(q->GetCurrentMaterial().name, "Wood");
    // The choices show the current one only.
    for (int i = 0; i < 3; ++i) {
        auto* c = dynamic_cast<ty::ui::Toggle*>(
            ty::ui::FindControl(t.world(), "settingsMenu/material/" + std::to_string(i)));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->isOn(), i == 2);
    }
}

// The chosen material is worn by every domino shown, whatever made its
// object: a new copy of the template, a copy reused from the pool (undo,
// redo, the end of a move or a drag, a track opened or started afresh).
// While the board moves its previews keep their own look.
TEST(Quality, EveryDominoShownWearsTheChosenMaterialWhateverSpawnedIt) {
    // The 11 objects are the start domino plus a straight of 10: a 0.2 m run at 0.019 m spacing
    // gives ceil(10.53) - 1 = 10. Starting a new track leaves 1 object, and loading the saved one
    // brings back 11. The material stays 2 through both, as neither resets the choice.
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    EXPECT_TRUE(t.Run(R"(
        expect board.materials == [0]
        press topBar/settingsBtn
        frames 20
        press settingsMenu/material/2
        press topBar/settingsBtn
        frames 20
        expect board.materials == [2]
        press addDominoBtn/open
        toggle segments/STRAIGHT on
        frames 2
        press tool/confirm
        wait 1
        press tool/done
        expect board.objects == 11
        expect board.materials == [2]
        press topBar/undoBtn
        expect board.materials == [2]
        press topBar/redoBtn
        expect board.objects == 11
        expect board.materials == [2]
        press topBar/moveSceneBtn
        frames 5
        expect board.objects == 11
        expect board.materials == []
        press placeScene/cancelPlaceSceneBtn
        wait 1
        expect board.materials == [2]
        press topBar/adjustSceneBtn
        frames 5
        down adjust/screen
        frames 2
        up adjust/screen
        expect board.materials == [2]
        press adjust/done
        wait 1
        press topBar/saveBtn
        frames 2
        type saveDialog/saveInput wood
        press saveDialog/saveBtn
        frames 2
        press topBar/newBtn
        frames 2
        expect board.objects == 1
        expect board.materials == [2]
        press topBar/loadBtn
        frames 2
        press openDialog/item/wood
        frames 2
        expect board.objects == 11
        expect board.materials == [2]
        expect quality.material == 2
    )"));
}

TEST(Quality, AMaterialChosenWhileTheBoardMovesLeavesThePreviewsTheirLook) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ASSERT_TRUE(t.Run("press topBar/moveSceneBtn\nframes 5\nexpect board.materials == []"));
    DominoPlacer& board = t.board();
    ASSERT_FALSE(board.dominoObjects.empty());
    auto shading = [&] {
        return board.dominoObjects.front()
            ->GetComponentInChildren<ty::MeshRenderer>()
            ->material.shading;
    };
    // Holds a copy of the shading, since the lambda returns by value; the later call reads the
    // renderer afresh.
    const ty::Shading preview = shading();
    t.controller().quality->SetMaterial(2);
    EXPECT_EQ(shading(), preview);
    // The choice is kept while the previews ignore it, and shows once the move is cancelled.
    EXPECT_TRUE(
        t.Run("press placeScene/cancelPlaceSceneBtn\nwait 1\nexpect board.materials == [2]"));
}

TEST(SettingsMenu, ShowsTheApplicationVersion) {
    TestGame t;
    t.Frames(1);
    auto* label =
        dynamic_cast<ty::ui::Label*>(ty::ui::FindControl(t.world(), "settingsMenu/version"));
    ASSERT_NE(label, nullptr);
    // Compared with AppVersion() rather than a literal, so the test holds when the version
    // changes.
    EXPECT_EQ(label->text, "v" + std::string(ty::AppVersion()));
}

}  // namespace
}  // namespace Orvane::Toppleyard
