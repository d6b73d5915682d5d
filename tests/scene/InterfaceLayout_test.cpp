// The interface laid out for the screen the game has: on a table of screens (upright
// and turned, tall phones, squarish windows, notches and the page's bars along the
// edges), in every state a finger meets, each control a finger can reach is at least
// ty::ui::kMinTouchSize on its short side, lies inside the safe area, overlaps no other
// and is what a tap at its middle hits.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "scene/InterfaceLayout.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::testing {
namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    ty::Insets safe;  // pixels
};

// A phone of 412 x 915 CSS pixels at 2.6 device pixels each is 1071 x 2379; its notch and
// the page's line along the bottom (with Start AR) take bands of some tens of CSS pixels.
const ScreenCase kScreens[] = {
    {"desktop upright 1080x1920", 1080, 1920, {}},
    {"phone upright", 1071, 2379, {}},
    {"phone upright, notch and page line", 1071, 2379, {84, 0, 156, 0}},
    {"phone turned", 2379, 1071, {}},
    {"phone turned, notch left, page line", 2379, 1071, {0, 0, 156, 125}},
    {"phone turned, notches both sides, Exit AR", 2379, 1071, {0, 400, 55, 125}},
    {"desktop turned 1920x1080", 1920, 1080, {}},
    {"small window 400x300", 400, 300, {}},
    {"square window", 800, 800, {}},
    {"tablet upright", 1600, 2560, {60, 0, 40, 0}},
    {"small phone upright 720x1280", 720, 1280, {40, 0, 60, 0}},
};

std::string PathOf(const ty::ui::Element& e) {
    std::string path;
    for (const ty::Object* o = &e.object(); o; o = o->parent()) path = o->name() + "/" + path;
    return path;
}

std::string Describe(const ty::ui::Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

// Checks the controls on the screen now; `when` names the state.
void ExpectControlsLaidOut(TestGame& g, const std::string& when, int* seen = nullptr) {
    ty::World& world = g.world();
    const ty::ui::Viewport view = ty::ui::ViewportOf(world.screen());
    // The safe area from the screen's own insets, in units.
    const ty::Insets& bands = world.screen().safeArea;
    const float unit = view.pixelsPerUnit;
    const ty::ui::Rect safe{bands.left / unit, bands.top / unit,
                            view.width - (bands.left + bands.right) / unit,
                            view.height - (bands.top + bands.bottom) / unit};
    const ty::ui::Rect screen{0, 0, view.width, view.height};
    // Inside a scrolling list only what the list shows can be seen and reached (the rest
    // comes by scrolling).
    const std::vector<ty::ui::ShownControl> controls = ty::ui::ReachableControls(world);
    if (seen) *seen = static_cast<int>(controls.size());
    // The adjust screen's hold-anywhere surface is the whole screen: the one control
    // others lie on.
    auto surface = [&](const ty::ui::Element& e) { return e.ScreenRect().Encloses(screen); };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ty::ui::ShownControl& c = controls[i];
        const ty::ui::Rect r = c.control->ScreenRect();
        const std::string at = when + ": " + PathOf(*c.control) + " " + Describe(r);
        EXPECT_GE(std::min(r.w, r.h), ty::ui::kMinTouchSize) << at;
        if (surface(*c.control)) continue;
        EXPECT_TRUE(safe.Encloses(c.shown))
            << at << " shows " << Describe(c.shown) << " outside the safe area " << Describe(safe);
        if (ty::ui::IsInteractable(*c.control)) {
            const float cx = c.shown.x + c.shown.w * 0.5f, cy = c.shown.y + c.shown.h * 0.5f;
            ty::ui::Element* hit = ty::ui::HitTest(world, cx, cy);
            EXPECT_EQ(hit, c.control) << at << ": a tap at its middle hits "
                                      << (hit ? PathOf(*hit) : std::string("nothing"));
        }
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const ty::ui::ShownControl& other = controls[j];
            if (surface(*other.control)) continue;
            EXPECT_FALSE(c.shown.Overlaps(other.shown))
                << at << " overlaps " << PathOf(*other.control) << " " << Describe(other.shown);
        }
    }
}

GameOptions OptionsFor(const ScreenCase& c) {
    GameOptions o = TestOptions();
    o.screenWidth = c.width;
    o.screenHeight = c.height;
    o.screenSafeArea = c.safe;
    return o;
}

class InterfaceLayoutOn : public ::testing::TestWithParam<ScreenCase> {};

// Every state a finger meets, one after another, checked in each.
TEST_P(InterfaceLayoutOn, KeepsEveryControlReachableInEveryState) {
    const ScreenCase& c = GetParam();
    TestGame g(OptionsFor(c));
    for (int i = 0; i < 12; ++i)
        WriteFile(g.File("track " + std::to_string(i) + ".scene"), R"({"layout":[]})");
    int seen = 0;
    auto check = [&](const std::string& script, const std::string& when) {
        ASSERT_TRUE(g.Run(script)) << when;
        ExpectControlsLaidOut(g, when, &seen);
        EXPECT_GT(seen, 0) << "no control to check " << when;
    };
    check("camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 15\nwait 0.5",
          "placing the board");
    check("press placeScene/placeSceneBtn\nwait 1", "building");
    check("press addDominoBtn/open\nwait 0.4", "the segment menu");
    check("toggle segments/STRAIGHT on\nwait 0.4", "a preset tool with its colours");
    check("press tool/confirm\nwait 1\npress topBar/settingsBtn\nwait 0.4",
          "the settings over a tool");
    // Turned, the settings closed the segment menu that shares their box.
    ASSERT_TRUE(g.Run("press topBar/settingsBtn\nwait 0.4"));
    if (!g.Get<bool>("panels.segments")) {
        ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.4"));
    }
    check("toggle segments/CURVECUSTOM on\nwait 0.4", "the custom curve");
    check("toggle segments/DIAMOND on\nwait 0.4", "the diamond");
    check("press tool/done\nwait 0.4\npress playbtn/play\nwait 0.5", "play mode");
    check("press playback/stop\nwait 3\npress topBar/moveSceneBtn\nwait 0.5", "moving the board");
    check("press placeScene/cancelPlaceSceneBtn\nwait 0.5\npress topBar/adjustSceneBtn\nwait 0.5",
          "adjusting the board");
    check("press adjust/done\nwait 0.5\npress topBar/saveBtn\nwait 0.5", "the save dialog");
    check(
        "press saveDialog/cancelBtn\nwait 0.5\npress topBar/loadBtn\nwait 0.5\n"
        "expect notification.title == Unsaved Changes",
        "a question");
    check("press notification/No\nwait 0.5\nexpect panels.openDialog == true", "the open dialog");
    ASSERT_TRUE(g.Run("press openDialog/cancelBtn\nwait 0.5"));
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceLayoutOn, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// On the phone the page tests hold (412 x 915 CSS pixels at 2.6), upright and turned,
// every control is at least 44 CSS pixels on its short side, as a finger needs.
TEST(InterfaceLayout, GivesEveryControlAFingersSizeOnAPhone) {
    constexpr float kCssWidth = 412, kDevicePixelRatio = 2.6f;
    for (const bool turned : {false, true}) {
        ScreenCase c{"phone", 1071, 2379, {}};
        if (turned) std::swap(c.width, c.height);
        TestGame g(OptionsFor(c));
        ASSERT_TRUE(g.PlaceBoard());
        ASSERT_TRUE(
            g.Run("press addDominoBtn/open\nwait 0.4\ntoggle segments/STRAIGHT on\nwait 0.4"));
        const ty::ui::Viewport view = ty::ui::ViewportOf(g.world().screen());
        const float cssPerUnit = view.pixelsPerUnit / kDevicePixelRatio;
        EXPECT_NEAR(std::min(view.width, view.height) * cssPerUnit, kCssWidth, 1.0f);
        for (ty::ui::Element* e : g.world().FindObjectsOfType<ty::ui::Element>()) {
            if (!ty::ui::IsControl(*e) || !ty::ui::IsVisible(*e)) continue;
            const ty::ui::Rect r = e->ScreenRect();
            EXPECT_GE(std::min(r.w, r.h) * cssPerUnit, 44.0f)
                << (turned ? "turned: " : "upright: ") << PathOf(*e);
        }
    }
}

// Turning the phone lays the interface out again at once: the top bar spans the screen
// upright and keeps to the top left turned, the segment menu goes from rows of five to a
// column at the right, and the settings, which turned share the segment menu's box,
// close rather than lie over it.
TEST(InterfaceLayout, TurnsWithThePhone) {
    TestGame g(OptionsFor({"phone", 1071, 2379, {}}));
    ASSERT_TRUE(g.PlaceBoard());
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.4\npress topBar/settingsBtn\nwait 0.4"));
    ASSERT_TRUE(g.Visible("settingsMenu/music"));
    ASSERT_TRUE(g.Visible("segments/STRAIGHT"));
    const ty::ui::Rect straight = g.Control("segments/STRAIGHT")->ScreenRect();
    const ty::ui::Rect diamond = g.Control("segments/DIAMOND")->ScreenRect();
    EXPECT_EQ(straight.y + 146 + 8, diamond.y) << "upright: two rows of five";

    ty::ui::SetScreen(g.world(), 2379, 1071);
    const ty::ui::Viewport view = ty::ui::ViewportOf(g.world().screen());
    ASSERT_TRUE(view.landscape());
    const ty::ui::Rect bar = g.Control("topBar")->ScreenRect();
    EXPECT_LT(bar.right(), view.width * 0.5f) << "turned, the top bar keeps to the top left";
    const ty::ui::Rect turnedStraight = g.Control("segments/STRAIGHT")->ScreenRect();
    const ty::ui::Rect turnedDiamond = g.Control("segments/DIAMOND")->ScreenRect();
    EXPECT_GT(turnedStraight.x, view.width * 0.5f)
        << "turned, the segment menu stands at the right";
    EXPECT_GT(turnedDiamond.y, turnedStraight.y + 2 * 120) << "in more rows than upright";
    EXPECT_FALSE(g.Visible("settingsMenu/music"));
    EXPECT_FALSE(g.Get<bool>("panels.settingsMenu"));
    ExpectControlsLaidOut(g, "turned with both menus open");

    // Opening the settings now closes the segment menu that shares its box.
    ASSERT_TRUE(g.Run("press topBar/settingsBtn\nwait 0.4"));
    EXPECT_TRUE(g.Visible("settingsMenu/music"));
    EXPECT_FALSE(g.Get<bool>("panels.segments"));
    ExpectControlsLaidOut(g, "turned, the settings open");

    // And back upright: two rows of five again.
    ty::ui::SetScreen(g.world(), 1071, 2379);
    ASSERT_TRUE(g.Run("press addDominoBtn/open\nwait 0.4"));
    EXPECT_EQ(g.Control("segments/STRAIGHT")->ScreenRect(), straight);
    EXPECT_TRUE(g.Visible("settingsMenu/music")) << "upright they do not share a box";
}

// A settings menu taller than its box scrolls: turned on a phone its last rows are out
// of sight at first, and scrolling the list to its end brings them inside the card.
TEST(InterfaceLayout, ScrollsTheSettingsWhereTheyDoNotFit) {
    TestGame g(OptionsFor({"phone turned", 2379, 1071, {}}));
    ASSERT_TRUE(g.PlaceBoard());
    ASSERT_TRUE(g.Run("press topBar/settingsBtn\nwait 0.4"));
    const ty::ui::Rect card = g.Control("settingsMenu")->ScreenRect();
    auto* list = dynamic_cast<ty::ui::ScrollArea*>(g.Control("settingsMenu/rows"));
    ty::ui::Element* plan = g.Control("settingsMenu/exportPlan");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(plan, nullptr);
    EXPECT_GT(list->maxScroll(), 0.0f);
    EXPECT_FALSE(card.Encloses(plan->ScreenRect())) << "the last rows lie below the card at first";
    list->ScrollTo(list->maxScroll());
    EXPECT_TRUE(card.Encloses(plan->ScreenRect())) << Describe(plan->ScreenRect());
    EXPECT_TRUE(g.Run("press settingsMenu/exportPlan\nframes 2"));
}

// A page's bar over the bottom edge moves the bottom row up above it; the 3D view's
// screen stays the whole screen.
TEST(InterfaceLayout, KeepsTheBottomRowAboveABarOverTheEdge) {
    TestGame g(OptionsFor({"phone", 1071, 2379, {}}));
    ASSERT_TRUE(g.PlaceBoard());
    const float before = g.Control("playbtn/play")->ScreenRect().bottom();
    const float band = 200;  // pixels
    ty::ui::SetScreen(g.world(), 1071, 2379, {0, 0, band, 0});
    const ty::ui::Viewport view = ty::ui::ViewportOf(g.world().screen());
    const float after = g.Control("playbtn/play")->ScreenRect().bottom();
    EXPECT_NEAR(before - after, band / view.pixelsPerUnit, 0.01f);
    EXPECT_LE(after, view.SafeArea().bottom());
    EXPECT_EQ(g.Get<int>("screen.height"), 2379);
}

}  // namespace
}  // namespace Orvane::Toppleyard::testing
