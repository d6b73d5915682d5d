// The tool manager and the segment menu: events, the toggle group's change
// event and the nested chain when a tool ends from outside the menu.

#include "tools/UISegmentMenu.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ToolTest.h"
#include "platform/ui/Ui.h"
#include "tools/BetterToggleGroup.h"

namespace Orvane::Toppleyard {
namespace {

// Records the events of the tool manager and of the toggle group, in order of arrival, with the
// segment menu open. Tool events are kept as (old mode, new mode) and group events as the toggle
// now on, or null when none is. Tests that need earlier steps left out clear the lists first.
class SegmentMenu : public testing::ToolTest {
protected:
    void SetUp() override {
        // Has to run first: it places the board and sets tool, which the next statement uses.
        testing::ToolTest::SetUp();
        tool->OnChange.Subscribe(
            [this](ToolMode a, ToolMode b) {
                toolEvents.push_back({a, b});
            },
            this);
        group = g.world().FindObjectOfType<BetterToggleGroup>();
        ASSERT_NE(group, nullptr);
        group->OnChange.Subscribe([this](ty::ui::Toggle* t) { groupEvents.push_back(t); }, this);
        // Opening the menu must not raise a tool event itself: UpdateModeAtStartRaisesNoneNone
        // expects exactly one event without clearing the list.
        ASSERT_TRUE(g.Run("press addDominoBtn/open"));
    }
    ty::ui::Toggle* ToggleOf(ToolMode m) {
        // Gives null when the control found under that path is not a toggle.
        return dynamic_cast<ty::ui::Toggle*>(
            ty::ui::FindControl(g.world(), "segments/" + std::string(ToolModeName(m))));
    }
    bool AnyOn() { return group->Active() != nullptr; }

    std::vector<std::pair<ToolMode, ToolMode>> toolEvents;
    std::vector<ty::ui::Toggle*> groupEvents;
    BetterToggleGroup* group = nullptr;
};

TEST_F(SegmentMenu, SettingTheActiveModeAgainRaisesOneEqualPair) {
    tool->SetMode(ToolMode::STRAIGHT);
    // Drops the event of the first SetMode, so that the size check counts the repeated call alone.
    toolEvents.clear();
    tool->SetMode(ToolMode::STRAIGHT);
    ASSERT_EQ(toolEvents.size(), 1u);
    EXPECT_EQ(toolEvents[0], std::make_pair(ToolMode::STRAIGHT, ToolMode::STRAIGHT));
    // The repeated call also overwrites oldMode, so the mode before STRAIGHT is no longer known
    // here.
    EXPECT_EQ(tool->oldMode, ToolMode::STRAIGHT);
}

TEST_F(SegmentMenu, UpdateModeAtStartRaisesNoneNone) {
    tool->UpdateMode();
    ASSERT_EQ(toolEvents.size(), 1u);
    EXPECT_EQ(toolEvents[0], std::make_pair(ToolMode::NONE, ToolMode::NONE));
}

TEST_F(SegmentMenu, SecondToggleRaisesOneGroupAndOneToolEvent) {
    ASSERT_TRUE(g.Run("toggle segments/STRAIGHT on"));
    groupEvents.clear();
    toolEvents.clear();
    ASSERT_TRUE(g.Run("toggle segments/DIAMOND on"));
    ASSERT_EQ(groupEvents.size(), 1u);
    EXPECT_EQ(groupEvents[0], ToggleOf(ToolMode::DIAMOND));
    // The first toggle goes off as part of the same change, without an event of its own. Listeners
    // see STRAIGHT to DIAMOND directly, not a step through NONE, which would give two pairs.
    ASSERT_EQ(toolEvents.size(), 1u);
    EXPECT_EQ(toolEvents[0], std::make_pair(ToolMode::STRAIGHT, ToolMode::DIAMOND));
    EXPECT_FALSE(ToggleOf(ToolMode::STRAIGHT)->isOn());
    ASSERT_TRUE(g.Run("frames 1\nexpect tool.open == procedural"));
}

TEST_F(SegmentMenu, TurningTheOnlyToggleOffSelectsNone) {
    ASSERT_TRUE(g.Run("toggle segments/CURVELEFTMEDIUM on\nframes 1"));
    groupEvents.clear();
    ASSERT_TRUE(g.Run("toggle segments/CURVELEFTMEDIUM off\nframes 1"));
    ASSERT_EQ(groupEvents.size(), 1u);
    EXPECT_EQ(groupEvents[0], nullptr);
    EXPECT_EQ(tool->currentMode, ToolMode::NONE);
    ASSERT_TRUE(g.Run("expect tool.open == null"));
}

// Done while a toggle is on: (tool, NONE) and, nested inside it, (NONE, NONE);
// the tool object is removed once.
TEST_F(SegmentMenu, DoneWhileAToggleIsOnRunsTheNestedChain) {
    for (const char* path : {"segments/STRAIGHT", "segments/DIAMOND", "segments/CURVECUSTOM"}) {
        SCOPED_TRACE(path);
        if (!g.Get<bool>("panels.segments")) {
            ASSERT_TRUE(g.Run("press addDominoBtn/open"));
        }
        ASSERT_TRUE(g.Run(std::string("toggle ") + path + " on\nframes 2"));
        g.world().log().Clear();
        toolEvents.clear();
        const ToolMode mode = tool->currentMode;
        ASSERT_TRUE(g.Run("press tool/done"));
        // This recorder subscribed after the menu, so the nested delivery
        // reaches it before the outer one does.
        ASSERT_EQ(toolEvents.size(), 2u);
        EXPECT_EQ(toolEvents[0], std::make_pair(ToolMode::NONE, ToolMode::NONE));
        EXPECT_EQ(toolEvents[1], std::make_pair(mode, ToolMode::NONE));
        EXPECT_EQ(tool->currentMode, ToolMode::NONE);
        EXPECT_EQ(tool->oldMode, ToolMode::NONE);
        EXPECT_FALSE(AnyOn());
        const auto& lines = g.world().log().lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "info: Remove old tool"), 1);
        // Done closes the menu the tool came from: the room is in view again.
        ASSERT_TRUE(
            g.Run("frames 2\nexpect tool.open == null\nexpect marker.shown == true\n"
                  "expect panels.segments == false"));
    }
}

TEST_F(SegmentMenu, UpdateModeWithAToolOpenLeavesTheToggles) {
    ASSERT_TRUE(g.Run("toggle segments/CURVERIGHTLARGE on\nframes 1"));
    // UpdateMode raises an event even when nothing changes, as the test at the start shows. With a
    // tool open, the menu must not take the call for the end of that tool and switch its toggle
    // off.
    tool->UpdateMode();
    EXPECT_TRUE(ToggleOf(ToolMode::CURVERIGHTLARGE)->isOn());
    EXPECT_EQ(tool->currentMode, ToolMode::CURVERIGHTLARGE);
    ASSERT_TRUE(g.Run("frames 1\nexpect tool.open == spline"));
}

TEST_F(SegmentMenu, EveryToggleCarriesItsToolMode) {
    // Relies on the modes being numbered without gaps from 1 to DIAMOND. A mode numbered above
    // DIAMOND would not be reached by this loop.
    for (int m = 1; m <= static_cast<int>(ToolMode::DIAMOND); ++m) {
        const ToolMode mode = static_cast<ToolMode>(m);
        SCOPED_TRACE(ToolModeName(mode));
        // The previous toggle is left on, so from the second pass this is a direct switch between
        // tools. The path is built from the mode's name, so the check ties each toggle's name to
        // the mode it sets.
        ASSERT_TRUE(g.Run("toggle segments/" + std::string(ToolModeName(mode)) + " on"));
        EXPECT_EQ(tool->currentMode, mode);
    }
}

}  // namespace
}  // namespace Orvane::Toppleyard
