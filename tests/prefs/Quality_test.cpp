#include "prefs/Quality.h"

#include "platform/Version.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

TEST(Quality, ToggleShadowsAlternatesBetweenHardShadowsAndNone) {
    TestGame t;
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
    for (int bad : {static_cast<int>(q->materials.size()), -1}) {
        q->SetMaterial(bad);
        EXPECT_EQ(q->currentMaterial(), 1);
    }
    EXPECT_EQ(raised, 1);
    q->SetMaterial(1);  // the same index is announced again
    EXPECT_EQ(raised, 2);
}

TEST(Quality, ChoosingAMaterialInTheMenuRedressesEveryDomino) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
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

TEST(SettingsMenu, ShowsTheApplicationVersion) {
    TestGame t;
    t.Frames(1);
    auto* label =
        dynamic_cast<ty::ui::Label*>(ty::ui::FindControl(t.world(), "settingsMenu/version"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "v" + std::string(ty::AppVersion()));
}

}  // namespace
}  // namespace Orvane::Toppleyard
