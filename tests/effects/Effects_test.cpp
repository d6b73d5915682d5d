// The effect behaviours on a bare world stepped with a fixed clock.

#include <gtest/gtest.h>

#include <cmath>

#include "effects/AppVersionText.h"
#include "effects/Faders.h"
#include "effects/MeshColorBlinker.h"
#include "effects/Orv_Bobber.h"
#include "effects/Orv_CamTurret.h"
#include "effects/Orv_GameObjUtils.h"
#include "effects/Orv_MeshColorFadeIn.h"
#include "effects/Orv_Spinner.h"
#include "effects/Orv_Sway.h"
#include "effects/Orv_mini_Blinker.h"
#include "effects/ShowHideRenderers.h"
#include "effects/TextColorBlinker.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "platform/Version.h"
#include "platform/World.h"

namespace Orvane {
namespace {

// Absorbs the rounding that builds up when many small float time steps are added.
constexpr float kEps = 1e-4f;

// Three frames of 0.025 s make 0.075 s, a quarter of the 0.3 s period, so the sine goes through 1,
// 0, -1 and 0 and the height through 0.1, 0, -0.1 and 0.
TEST(Orv_Bobber, BobsAboutItsPlaceAtThreeAndAThirdWavesPerSecondAndFollowsItsParent) {
    ty::World w;
    ty::Object* parent = w.CreateObject("parent");
    ty::Object* o = w.CreateObject("bob", parent);
    o->SetLocalPosition({1, 0, 0});
    o->AddComponent<Orv_Bobber>();
    // Quarter, half, three quarters and one whole period of 0.3 s.
    const struct {
        int frames;
        float y;
    } steps[] = {{3, 0.1f}, {3, 0.0f}, {3, -0.1f}, {3, 0.0f}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.frames; ++i) w.Frame(0.025f);
        EXPECT_NEAR(o->position().y, s.y, kEps);
        EXPECT_NEAR(o->position().x, 1.0f, kEps);
    }
    // Three more frames reach the next crest. Height 0.1 and x 1 with z now 5 show that the bob is
    // applied to the local place and not to a world position stored at the start.
    parent->SetPosition({0, 0, 5});
    for (int i = 0; i < 3; ++i) w.Frame(0.025f);
    EXPECT_NEAR(o->position().z, 5.0f, kEps);
    EXPECT_NEAR(o->position().x, 1.0f, kEps);
    EXPECT_NEAR(o->position().y, 0.1f, kEps);
}

// Uses the same 0.3 s wave as the bobber test, with an amplitude of 10 degrees about x. The y
// angle must stay at 30, which shows that the rocking is added to the starting angles.
TEST(Orv_Sway, RocksTenDegreesAboutItsStartingAngles) {
    ty::World w;
    ty::Object* o = w.CreateObject("sway");
    o->SetLocalEulerAngles({0, 30, 0});
    o->AddComponent<Orv_Sway>();
    for (int i = 0; i < 3; ++i) w.Frame(0.025f);  // a quarter wave: +10
    ty::Vec3 e = o->localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-2);
    EXPECT_NEAR(e.y, 30, 1e-2);
    for (int i = 0; i < 6; ++i) w.Frame(0.025f);  // three quarters: -10, read as 350
    e = o->localEulerAngles();
    EXPECT_NEAR(e.x, 350, 1e-2);
}

// Half a second gives 50 degrees, so the spinner turns at 100 degrees per second of scaled time.
// With the scale at 0 it must hold at 50 while the other two clocks still gain the full 0.5 s.
TEST(Effects, TheSpinnerStopsAtTimeScaleZeroWhileBlinkerAndFadeGoOn) {
    ty::World w;
    ty::Object* spin = w.CreateObject("spin");
    auto* spinner = spin->AddComponent<Orv_Spinner>();
    ty::Object* lamp = w.CreateObject("lamp");
    auto* r = lamp->AddComponent<ty::MeshRenderer>();
    r->material.SetColor("_EmissionColor", {1, 0.5f, 0, 1});
    auto* blinker = lamp->AddComponent<Orv_mini_Blinker>();
    auto* fade = lamp->AddComponent<Orv_MeshColorFadeIn>();

    w.Frame(0.5f);
    EXPECT_NEAR(spinner->offset.z, 50, 1e-3);
    EXPECT_NEAR(spin->localEulerAngles().z, 50, 1e-2);

    w.time().timeScale = 0;
    // Both clocks have already run during the first frame, so their values are kept and only the
    // gain of the second frame is compared.
    const float blinkClock = blinker->elapsedTime;
    const float fadeClock = fade->fadeInTime;
    w.Frame(0.5f);
    EXPECT_NEAR(spinner->offset.z, 50, 1e-3);
    EXPECT_FLOAT_EQ(blinker->elapsedTime, blinkClock + 0.5f);
    EXPECT_FLOAT_EQ(fade->fadeInTime, fadeClock + 0.5f);
}

TEST(Orv_mini_Blinker, BlendsFromOffToTheMaterialsOwnEmission) {
    ty::World w;
    ty::Object* lamp = w.CreateObject("lamp");
    auto* r = lamp->AddComponent<ty::MeshRenderer>();
    const ty::Rgba emission{1, 0.5f, 0, 1};
    r->material.SetColor("_EmissionColor", emission);
    lamp->AddComponent<Orv_mini_Blinker>();
    // The steps add up to 0.075, 0.225 and 0.375 s. On a 0.3 s wave these are the crest, the
    // trough and the next crest; the trough's negative value is held at 0 instead of giving a
    // negative colour.
    const struct {
        float dt;
        ty::Rgba expected;
    } steps[] = {{0.075f, emission},     // peak of the wave
                 {0.15f, {0, 0, 0, 0}},  // negative half: fully off
                 {0.15f, emission}};     // next peak
    for (const auto& s : steps) {
        w.Frame(s.dt);
        const ty::Rgba c = r->material.GetColor("_EmissionColor");
        EXPECT_NEAR(c.r, s.expected.r, kEps);
        EXPECT_NEAR(c.g, s.expected.g, kEps);
        EXPECT_NEAR(c.a, s.expected.a, kEps);
    }
}

TEST(Orv_CamTurret, SweepsFromTheFirstTargetToTheSecondAndKeepsTheLastPoint) {
    ty::World w;
    ty::Object* a = w.CreateObject("a");
    a->SetPosition({-1, 0, 5});
    ty::Object* b = w.CreateObject("b");
    b->SetPosition({1, 0, 5});
    ty::Object* cam = w.CreateObject("cam");
    cam->SetPosition({2, 1, -3});
    auto* turret = cam->AddComponent<Orv_CamTurret>();
    turret->useMultipleTargets = true;
    // Dot product of the camera's forward and the unit direction to p: 1 means aimed straight at
    // it, and 0.9999 allows an error of about 0.8 degrees.
    auto facing = [&](ty::Vec3 p) {
        const ty::Vec3 f = cam->forward();
        const ty::Vec3 d = ty::Normalize(p - cam->position());
        return ty::Dot(f, d);
    };
    // The camera must start out turned away from the origin, or the check after the first frame
    // would prove nothing.
    ASSERT_LT(facing({0, 0, 0}), 0.9f);

    // Before any sweep the first frame turns it to the world origin.
    w.Frame(0.1f);
    EXPECT_GT(facing({0, 0, 0}), 0.9999f);
    EXPECT_TRUE(turret->isSweepDone);

    // The sweep lasts 2 s. A tiny first step shows its start at a, the next brings the total to 1
    // s and the midpoint (0, 0, 5), and the last second ends it at b.
    turret->initSweep(a, b, 2);
    w.Frame(1e-4f);
    EXPECT_GT(facing(a->position()), 0.9999f);
    w.Frame(1.0f - 1e-4f);
    EXPECT_GT(facing({0, 0, 5}), 0.9999f);
    w.Frame(1.0f);
    EXPECT_TRUE(turret->isSweepDone);
    EXPECT_GT(facing(b->position()), 0.9999f);
    // b moves only after the sweep is done. The camera must go on facing (1, 0, 5), where b stood
    // at the end, so the finished sweep does not track the object.
    b->SetPosition({3, 0, 1});
    w.Frame(0.5f);
    EXPECT_GT(facing({1, 0, 5}), 0.9999f);
}

TEST(Orv_CamTurret, FacesItsSingleTarget) {
    ty::World w;
    ty::Object* target = w.CreateObject("t");
    target->SetPosition({0, 2, 2});
    ty::Object* cam = w.CreateObject("cam");
    // The camera is left at the origin, so the target's position is also the direction to it, 45
    // degrees upward.
    cam->AddComponent<Orv_CamTurret>()->lookAtTarget = target;
    w.Frame(0.1f);
    EXPECT_GT(ty::Dot(cam->forward(), ty::Normalize(ty::Vec3{0, 2, 2})), 0.9999f);
}

TEST(Orv_MeshColorFadeIn, ReachesFullAlphaOnTheFrameThatPassesTheDurationThenLetsGo) {
    ty::World w;
    ty::Object* o = w.CreateObject("o");
    auto* r = o->AddComponent<ty::MeshRenderer>();
    r->material.color = {0.2f, 0.4f, 0.6f, 0.9f};
    o->AddComponent<Orv_MeshColorFadeIn>();
    // Alpha 0.5 after 0.75 s puts the duration at 1.5 s. The next step brings the total to 1.55 s,
    // where alpha must be exactly 1: it neither overshoots nor returns to the material's initial
    // 0.9.
    w.Frame(0.75f);
    EXPECT_NEAR(r->material.color.a, 0.5f, kEps);
    EXPECT_EQ(r->material.color.r, 0.2f);
    w.Frame(0.8f);
    EXPECT_EQ(r->material.color.a, 1.0f);
    // An alpha written from outside after the end must survive the next frame, which shows that
    // the fade no longer writes the colour.
    r->material.color.a = 0.3f;
    w.Frame(0.5f);
    EXPECT_EQ(r->material.color.a, 0.3f);
}

TEST(Orv_MeshColorFadeIn, AZeroDurationNeverTouchesTheColor) {
    ty::World w;
    ty::Object* o = w.CreateObject("o");
    auto* r = o->AddComponent<ty::MeshRenderer>();
    r->material.color = {1, 1, 1, 0.25f};
    auto* fade = o->AddComponent<Orv_MeshColorFadeIn>();
    // With a duration of 0 the fade neither starts from transparent nor jumps to opaque; the alpha
    // of 0.25 is left as it was.
    fade->fadeInDuration = 0;
    w.Frame(1.0f);
    EXPECT_EQ(r->material.color.a, 0.25f);
}

TEST(Toppleyard_MeshColorBlinker, FadesOutAndBackInGameTime) {
    ty::World w;
    ty::Object* o = w.CreateObject("o");
    ty::Object* body = w.CreateObject("body", o);
    auto* r = body->AddComponent<ty::MeshRenderer>();
    r->material.color = {1, 0, 0, 1};
    // The blinker sits on the parent while the only renderer is on the child, so it has to reach
    // renderers below its own object.
    o->AddComponent<Toppleyard::MeshColorBlinker>();
    for (int i = 0; i < 33; ++i) w.Frame(1.0f / 60);  // 0.55 s: faded out
    EXPECT_NEAR(r->material.color.a, 0.0f, 1e-3);
    for (int i = 0; i < 33; ++i) w.Frame(1.0f / 60);  // back in
    EXPECT_NEAR(r->material.color.a, 1.0f, 1e-3);
    EXPECT_EQ(r->material.color.r, 1.0f);
}

TEST(Toppleyard_TextColorBlinker, PulsesAlphaBetweenTwoAndSixTenths) {
    ty::World w;
    ty::Object* o = w.CreateObject("o");
    auto* label = o->AddComponent<ty::ui::Label>();
    o->AddComponent<Toppleyard::TextColorBlinker>();
    const float quarter = 3.14159265f / 8;  // a quarter of the pi/2 period
    // Alpha swings by 0.2 about 0.4. One quarter reaches the crest at 0.6, and two more reach the
    // trough at 0.2.
    w.Frame(quarter);
    EXPECT_NEAR(label->color.a, 0.6f, 1e-3);
    w.Frame(2 * quarter);
    EXPECT_NEAR(label->color.a, 0.2f, 1e-3);
}

TEST(Orv_GameObjUtils, DestroyChildrenLeavesNoChildrenAtOnce) {
    ty::World w;
    ty::Object* node = w.CreateObject("node");
    // Handles are kept instead of pointers because the children are destroyed before they are
    // looked up again; a handle to a destroyed object resolves to null.
    std::vector<ty::ObjectHandle> kids;
    kids.reserve(3);
    for (int i = 0; i < 3; ++i) kids.push_back(w.CreateObject("c", node)->handle());
    Orv_GameObjUtils::DestroyChildren(node);
    // The children must be detached before any frame runs, whereas their handles are only required
    // to be dead after the next one.
    EXPECT_EQ(node->childCount(), 0u);
    w.Frame(0.01f);
    for (auto h : kids) EXPECT_EQ(w.Resolve(h), nullptr);
}

TEST(ShowHideRenderers, SwitchesTheObjectAndItsActiveDescendantsOnly) {
    ty::World w;
    ty::Object* root = w.CreateObject("root");
    auto* own = root->AddComponent<ty::MeshRenderer>();
    auto* active = w.CreateObject("a", root)->AddComponent<ty::MeshRenderer>();
    ty::Object* hidden = w.CreateObject("h", root);
    auto* inactive = hidden->AddComponent<ty::MeshRenderer>();
    hidden->SetActive(false);
    ShowHideRenderers::Hide(root);
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(active->enabled());
    // The inactive child's renderer keeps its enabled flag, so hiding the root does not alter
    // objects that are switched off.
    EXPECT_TRUE(inactive->enabled());
    ShowHideRenderers::Show(root);
    EXPECT_TRUE(own->enabled());
    EXPECT_TRUE(active->enabled());
}

TEST(Faders, InputFollowsAtOnceAndAlphaEasesToItsEnd) {
    ty::World w;
    ty::Object* o = w.CreateObject("group");
    auto* g = o->AddComponent<ty::ui::PanelGroup>();
    // The input flags must change within the call itself, before a frame has run; only alpha is
    // spread over the second.
    Faders::FadeOutPanelGroup(g, 1.0f);
    EXPECT_FALSE(g->interactable);
    EXPECT_FALSE(g->blocksRaycasts);
    // At half time a quartic ease-out has (1 - 0.5)^4 = 0.0625 left, which lies between the two
    // bounds. The next 0.6 s passes the end, where alpha must be exactly 0.
    w.Frame(0.5f);
    EXPECT_LT(g->alpha, 0.1f);  // quartic ease-out: most of the way at half time
    EXPECT_GT(g->alpha, 0.0f);
    w.Frame(0.6f);
    EXPECT_EQ(g->alpha, 0.0f);
    Faders::FadeInPanelGroup(g, 1.0f);
    EXPECT_TRUE(g->interactable);
    EXPECT_TRUE(g->blocksRaycasts);
    w.Frame(1.1f);
    EXPECT_EQ(g->alpha, 1.0f);
}

TEST(AppVersionText, ShowsTheLetterVDirectlyFollowedByTheVersion) {
    ty::World w;
    ty::Object* o = w.CreateObject("o");
    auto* label = o->AddComponent<ty::ui::Label>();
    o->AddComponent<AppVersionText>()->version = label;
    w.Frame(0.01f);
    // With an empty version the comparison below would accept a bare "v", so that case is ruled
    // out first.
    ASSERT_FALSE(ty::AppVersion().empty());
    EXPECT_EQ(label->text, "v" + std::string(ty::AppVersion()));
}

}  // namespace
}  // namespace Orvane
