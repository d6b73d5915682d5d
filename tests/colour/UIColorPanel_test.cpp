// The colour panel's three states, driven by presses on its controls.

#include "colour/UIColorPanel.h"

#include "colour/ColorPal.h"
#include "colour/UIColorSwatches.h"
#include "colour/UISwatch.h"
#include "stage/UIController.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

const ty::Rgba kWhite{1, 1, 1, 1};
const ty::Rgba kClear{0, 0, 0, 0};

struct PanelView {
    ty::Rgba flow, random;
    std::vector<int> ringsOn;
};

// Reads the panel as a player would see it: the colours of the two mode highlights, plus the
// number of each swatch whose ring is white. A ring that is neither white nor clear fails the
// calling test, so a half-faded ring cannot pass as off.
PanelView Look(TestGame& t) {
    auto highlight = [&](const char* path) {
        ty::Object* o = ty::ui::FindControl(t.world(), path)->object().FindDescendant("highlight");
        return o->GetComponent<ty::ui::Image>()->color;
    };
    PanelView v{highlight("colors/flow"), highlight("colors/random"), {}};
    auto* swatches = t.world().FindObjectOfType<UIColorSwatches>();
    for (ty::ui::Button* b : swatches->swatches()) {
        auto* s = b->object().GetComponentInChildren<UISwatch>(true);
        EXPECT_TRUE(s->swatchBG->color == kWhite || s->swatchBG->color == kClear);
        // The button object's name must be the palette index in digits, since std::stoi throws on
        // a name that does not start with a number.
        if (s->swatchBG->color == kWhite) v.ringsOn.push_back(std::stoi(b->object().name()));
    }
    return v;
}

class ColorPanel : public ::testing::Test {
protected:
    // The board is placed before the panel is shown, and one frame runs so that the tests look at
    // a settled panel. A failed placement is fatal here, so gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(t.PlaceBoard());
        t.controller().uiController->colors->Show(true);
        t.Frames(1);
    }
    TestGame t;
};

TEST_F(ColorPanel, HasOneSwatchPerPaletteColorInItsColor) {
    const auto& colors = t.controller().colorPal->colors;
    auto* swatches = t.world().FindObjectOfType<UIColorSwatches>();
    // Equal sizes are required first, because the loop below looks up one control per palette
    // colour and would not notice surplus swatches.
    ASSERT_EQ(swatches->swatches().size(), colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        auto* e = ty::ui::FindControl(t.world(), "colors/swatch/" + std::to_string(i));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->object().GetComponentInChildren<UISwatch>()->swatch->color, colors[i]);
    }
}

TEST_F(ColorPanel, ShowsTheActiveChoiceInEachOfItsThreeStates) {
    // Start-up: flow.
    auto v = Look(t);
    EXPECT_EQ(v.flow, kWhite);
    EXPECT_EQ(v.random, kClear);
    EXPECT_TRUE(v.ringsOn.empty());

    // A swatch: its ring at once, the mode highlight gone by the next frame.
    EXPECT_TRUE(
        t.Run("down colors/swatch/3\nexpect palette.mode == SOLID\nexpect palette.selected == 3"));
    // Only the rings are compared before the next frame; the mode highlights are checked after it.
    EXPECT_EQ(Look(t).ringsOn, std::vector<int>{3});
    t.Frames(1);
    v = Look(t);
    EXPECT_EQ(v.flow, kClear);
    EXPECT_EQ(v.random, kClear);
    EXPECT_EQ(v.ringsOn, std::vector<int>{3});

    // The selected swatch again: still selected.
    EXPECT_TRUE(t.Run("press colors/swatch/3\nframes 1\nexpect palette.mode == SOLID"));
    EXPECT_EQ(Look(t).ringsOn, std::vector<int>{3});

    // Random: on pointer-down, rings cleared, highlight moves.
    EXPECT_TRUE(t.Run("down colors/random\nexpect palette.mode == RANDOM\nframes 1"));
    v = Look(t);
    EXPECT_EQ(v.flow, kClear);
    EXPECT_EQ(v.random, kWhite);
    EXPECT_TRUE(v.ringsOn.empty());

    // Going through swatch 5 lights a ring first, so the empty ring list afterwards shows that
    // choosing flow clears it.
    EXPECT_TRUE(t.Run(
        "press colors/swatch/5\nframes 1\npress colors/flow\nframes 1\nexpect palette.mode == "
        "FLOW"));
    v = Look(t);
    EXPECT_EQ(v.flow, kWhite);
    EXPECT_EQ(v.random, kClear);
    EXPECT_TRUE(v.ringsOn.empty());
}

}  // namespace
}  // namespace Orvane::Toppleyard
