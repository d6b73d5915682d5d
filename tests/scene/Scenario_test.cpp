// The scenario language's control commands: paths that hold spaces, and what a
// script is told about a control it cannot use.

#include "harness/Scenario.h"

#include "scene/Scene.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// A panel "my panel" with one control of each kind, all named with spaces,
// and a button whose object is switched off.
class SpacedPaths : public ::testing::Test {
protected:
    void SetUp() override {
        t.Frames(1);
        ty::Object* panel = t.world().CreateObject("my panel", t.game().content().uiRoot);
        panel->AddComponent<ty::ui::Panel>();
        button = Make<ty::ui::Button>(panel, "a button");
        button->onPointerDown.Subscribe([this] { events += "d"; });
        button->onPointerUp.Subscribe([this] { events += "u"; });
        button->onClick.Subscribe([this] { events += "c"; });
        toggle = Make<ty::ui::Toggle>(panel, "a toggle");
        slider = Make<ty::ui::Slider>(panel, "a slider");
        field = Make<ty::ui::InputField>(panel, "a field");
        Make<ty::ui::Button>(panel, "switched off")->object().SetActive(false);
    }
    template <typename T>
    T* Make(ty::Object* parent, const char* name) {
        return t.world().CreateObject(name, parent)->AddComponent<T>();
    }

    TestGame t;
    ty::ui::Button* button = nullptr;
    ty::ui::Toggle* toggle = nullptr;
    ty::ui::Slider* slider = nullptr;
    ty::ui::InputField* field = nullptr;
    std::string events;
};

TEST_F(SpacedPaths, EveryControlCommandTakesAPathWithSpaces) {
    EXPECT_TRUE(t.Run("press my panel/a button"));
    EXPECT_TRUE(t.Run(R"(press "my panel/a button")"));
    EXPECT_TRUE(t.Run("press 'my panel/a button'   # a comment"));
    EXPECT_TRUE(t.Run("down my panel/a button\nup \"my panel/a button\""));
    EXPECT_EQ(events, "ducducducdu");

    EXPECT_TRUE(t.Run("toggle my panel/a toggle on"));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(t.Run(R"(toggle "my panel/a toggle" off)"));
    EXPECT_FALSE(toggle->isOn());

    EXPECT_TRUE(t.Run("slide my panel/a slider 0.25"));
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_TRUE(t.Run(R"(slide "my panel/a slider" 0.75)"));
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);

    // The text follows the path, so a path with spaces is quoted here.
    EXPECT_TRUE(t.Run(R"(type "my panel/a field" hello world)"));
    EXPECT_EQ(field->text(), "hello world");
}

TEST_F(SpacedPaths, MalformedOrUnusablePathsAreReportedAsSuch) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {R"(press "my panel/a button)", "press needs a control path"},
        {R"(press "my panel/a button" again)", "press needs a control path"},
        {R"(toggle "my panel/a toggle" on twice)", "toggle PATH on|off"},
        {"toggle my panel/a toggle", "toggle PATH on|off"},
        {"type my panel/a field text", "unknown control my"},
        {"press my panel/no such button", "unknown control my panel/no such button"},
        {"press my panel/switched off", "my panel/switched off: the control is hidden"},
    };
    for (const auto& c : cases) {
        const auto r = t.Run(c.line);
        EXPECT_FALSE(r) << c.line;
        EXPECT_NE(std::string(r.message()).find(c.message), std::string::npos)
            << c.line << " -> " << r.message();
    }
    EXPECT_EQ(events, "");
    EXPECT_FALSE(toggle->isOn());
}

// A control that exists but cannot be seen is named as hidden, not unknown.
TEST(ScenarioScript, AnInactiveControlIsReportedHidden) {
    TestGame t;
    ASSERT_TRUE(t.Run("camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 15"));
    const auto r = t.Run("press placeScene/cancelPlaceSceneBtn");
    EXPECT_FALSE(r);
    EXPECT_NE(
        std::string(r.message()).find("placeScene/cancelPlaceSceneBtn: the control is hidden"),
        std::string::npos)
        << r.message();
}

}  // namespace
}  // namespace Orvane::Toppleyard
