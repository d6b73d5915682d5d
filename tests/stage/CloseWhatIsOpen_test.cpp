#include "stage/CloseWhatIsOpen.h"

#include "tests/GameTestKit.h"
#include "tracks/TrackNames.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// Several things open at once. Back closes one thing a press, the topmost first, as
// the player's own Cancel, No, toggle or Done would; with nothing open it does nothing.
TEST(CloseWhatIsOpen, ClosesTheTopmostThingOnePressAtATime) {
    struct Step {
        OpenThing closes;
        const char* shownBefore;  // a state key that is true until this press
    };
    struct Case {
        const char* name;
        const char* open;   // script lines that open it all
        bool problemOnTop;  // then a message is shown over it
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a message over the settings over a tool",
         "press addDominoBtn/open\nwait 0.4\ntoggle segments/STRAIGHT on\nwait 0.4\n"
         "press topBar/settingsBtn\nframes 2",
         true,
         {{OpenThing::Notification, "panels.topBar"},
          {OpenThing::Settings, "panels.settingsMenu"},
          {OpenThing::Tool, "panels.colors"},
          {OpenThing::SegmentMenu, "panels.segments"}}},
        {"a message over the open dialog",
         "press topBar/loadBtn\nframes 2",
         true,
         {{OpenThing::Notification, "panels.topBar"}, {OpenThing::Dialog, "panels.openDialog"}}},
        // The question's No cancels the save with it.
        {"the question over the save dialog over the settings",
         "press topBar/settingsBtn\npress topBar/saveBtn\nframes 2\n"
         "type saveDialog/saveInput kept\npress saveDialog/saveBtn\nframes 2\n"
         "expect notification.title == \"File Exists\"",
         false,
         {{OpenThing::Notification, "panels.saveDialog"},
          {OpenThing::Settings, "panels.settingsMenu"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        testing::WriteFile(t.File("kept.scene"), R"({"layout":[]})");
        ASSERT_TRUE(t.Run(c.open));
        if (c.problemOnTop) ShowTrackProblem(t.world(), "Cannot Open Track", "Gone.");
        t.Frames(1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(OpenThingName(step.closes));
            const bool notification = step.closes == OpenThing::Notification;
            EXPECT_TRUE(notification ? !t.Get<nlohmann::json>("notification").is_null()
                                     : t.Get<bool>(step.shownBefore));
            EXPECT_EQ(TopmostOpen(t.controller()), step.closes);
            EXPECT_EQ(CloseTopmost(t.controller()), step.closes);
            t.Frames(30);
            if (notification) {
                EXPECT_TRUE(t.Get<nlohmann::json>("notification").is_null());
            }
            if (!notification || !c.problemOnTop) {
                EXPECT_FALSE(t.Get<bool>(step.shownBefore));
            }
        }
        EXPECT_EQ(t.Get<std::string>("tool.currentMode"), "NONE");
        EXPECT_TRUE(t.Get<bool>("panels.topBar"));
        EXPECT_EQ(t.Get<int>("board.dominoes"), 1) << "nothing was added";
        EXPECT_EQ(testing::ReadFile(t.File("kept.scene")), R"({"layout":[]})");

        auto before = t.Dump();
        EXPECT_EQ(TopmostOpen(t.controller()), OpenThing::Nothing);
        EXPECT_EQ(CloseTopmost(t.controller()), OpenThing::Nothing);
        t.Frames(2);
        auto after = t.Dump();
        for (auto* d : {&before, &after}) {
            d->erase("frame");
            d->erase("time");
        }
        EXPECT_EQ(after, before) << "with nothing open Back changes nothing";
    }
}

// Each thing alone, opened as a finger opens it, closed by Back as the finger would
// close it: the dialog cancelled, a message taken away by its only button, a move of
// the board cancelled (the board goes back), the adjust screen done.
TEST(CloseWhatIsOpen, EachThingClosesTheWayItsOwnControlClosesIt) {
    struct Case {
        const char* name;
        const char* open;  // script lines that open it
        OpenThing closes;
        const char* shownKey;  // true while it is open
    };
    const Case cases[] = {
        {"save dialog", "press topBar/saveBtn\nframes 2", OpenThing::Dialog, "panels.saveDialog"},
        {"open dialog", "press topBar/loadBtn\nframes 2", OpenThing::Dialog, "panels.openDialog"},
        {"move", "press topBar/moveSceneBtn\nframes 2", OpenThing::SceneMove, "panels.placeScene"},
        {"adjust", "press topBar/adjustSceneBtn\nframes 2", OpenThing::AdjustScreen,
         "panels.adjust"},
        {"segment menu", "press addDominoBtn/open\nwait 0.4", OpenThing::SegmentMenu,
         "panels.segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        ASSERT_TRUE(t.PlaceBoard());
        const auto board = t.Get<std::vector<float>>("scene.position");
        ASSERT_TRUE(t.Run(c.open));
        ASSERT_TRUE(t.Get<bool>(c.shownKey));
        EXPECT_EQ(CloseTopmost(t.controller()), c.closes);
        t.Frames(30);
        EXPECT_FALSE(t.Get<bool>(c.shownKey));
        EXPECT_EQ(t.Get<std::vector<float>>("scene.position"), board);
        EXPECT_EQ(TopmostOpen(t.controller()), OpenThing::Nothing);
    }
}

TEST(CloseWhatIsOpen, AMessageGoesByItsOnlyButton) {
    TestGame t;
    ASSERT_TRUE(t.PlaceBoard());
    ShowTrackProblem(t.world(), "Cannot Open Track", "Gone.");
    t.Frames(1);
    EXPECT_EQ(TopmostOpen(t.controller()), OpenThing::Notification);
    EXPECT_EQ(CloseTopmost(t.controller()), OpenThing::Notification);
    t.Frames(1);
    EXPECT_TRUE(t.Get<nlohmann::json>("notification").is_null());
}

}  // namespace
}  // namespace Orvane::Toppleyard
