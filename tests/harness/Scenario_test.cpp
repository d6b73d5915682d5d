// The scenario language: control commands with paths that hold spaces, what a
// script is told about a control it cannot use, and the message for every
// malformed line.

#include "harness/Scenario.h"

#include <sstream>

#include "scene/Scene.h"
#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard {
namespace {

using testing::TestGame;

// A panel "my panel" with one control of each kind, all named with spaces,
// and a button whose object is switched off.
class SpacedPaths : public ::testing::Test {
protected:
    // One frame runs before the panel is added under the game's UI root, where control paths are
    // looked up. The button handlers append d, u and c to a single string, so the tests check the
    // order of the events as well as their number.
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
        // Only this button's object is inactive while its panel stays active, so a press on it
        // must fail because of the button itself.
        Make<ty::ui::Button>(panel, "switched off")->object().SetActive(false);
    }
    // Creates a child object with the given name and puts one control on it. The world owns the
    // object; the pointer returned is only borrowed.
    template <typename T>
    T* Make(ty::Object* parent, const char* name) {
        return t.world().CreateObject(name, parent)->AddComponent<T>();
    }

    TestGame t;
    ty::ui::Button* button = nullptr;
    ty::ui::Toggle* toggle = nullptr;
    ty::ui::Slider* slider = nullptr;
    ty::ui::InputField* field = nullptr;
    // Log of the pointer events the button has received, one letter for each, in order of arrival.
    std::string events;
};

TEST_F(SpacedPaths, EveryControlCommandTakesAPathWithSpaces) {
    EXPECT_TRUE(t.Run("press my panel/a button"));
    EXPECT_TRUE(t.Run(R"(press "my panel/a button")"));
    EXPECT_TRUE(t.Run("press 'my panel/a button'   # a comment"));
    EXPECT_TRUE(t.Run("down my panel/a button\nup \"my panel/a button\""));
    // Each of the three presses gives down, up and click, or "duc". The separate down and up
    // commands add only "du", since no click follows from them.
    EXPECT_EQ(events, "ducducducdu");

    // The state or value is the last word, so everything before it can be the path, even unquoted.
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

// An unclosed quote or extra words after a quoted path count as a malformed command. An unquoted
// path for type ends at the first space, so the control it reports as unknown is just "my".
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
    // None of the rejected lines may have had a partial effect: no pointer event arrived and the
    // toggle is still off.
    EXPECT_EQ(events, "");
    EXPECT_FALSE(toggle->isOn());
}

// A control that exists but cannot be seen is named as hidden, not unknown.
TEST(ScenarioScript, AnInactiveControlIsReportedHidden) {
    // The camera is posed and the script waits, with a timeout of 15, until the placing panel is
    // shown. The cancel button is pressed only then, so the hidden control belongs to a panel that
    // is itself up.
    TestGame t;
    ASSERT_TRUE(t.Run("camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 15"));
    const auto r = t.Run("press placeScene/cancelPlaceSceneBtn");
    EXPECT_FALSE(r);
    EXPECT_NE(
        std::string(r.message()).find("placeScene/cancelPlaceSceneBtn: the control is hidden"),
        std::string::npos)
        << r.message();
}

// `tap X Y` counts in the screen's pixels, which on a screen of another size than
// 1080 x 1920 are not the interface's units: a tap at the pixel where the play button is
// drawn lands on it, and one where the room shows taps the room.
TEST(ScenarioScript, TapsAtTheScreensOwnPixels) {
    GameOptions options = testing::TestOptions();
    options.screenWidth = 540;
    options.screenHeight = 960;
    TestGame t(options);
    ASSERT_TRUE(t.PlaceBoard());
    const ty::ui::Rect play = t.Control("playbtn/play")->ScreenRect();
    const float ppu = ty::ui::ViewportOf(t.world().screen()).pixelsPerUnit;
    const float x = (play.x + play.w * 0.5f) * ppu, y = (play.y + play.h * 0.5f) * ppu;
    const auto onPlay = t.Run("tap " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_FALSE(onPlay);
    EXPECT_NE(std::string(onPlay.message()).find("lands on the interface (play)"),
              std::string::npos)
        << onPlay.message();
    EXPECT_TRUE(t.Run("tap 270 500"));
}

// Every command's malformed forms, with the whole message and the line it names.
TEST(ScenarioScript, MalformedLinesNameTheLineAndTheCommandsForm) {
    TestGame t;
    std::ostringstream out;
    ScenarioRunner runner(t.game(), out);
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"press", "press needs a control path"},
        {"down", "down needs a control path"},
        {"up", "up needs a control path"},
        {"toggle", "toggle PATH on|off"},
        {"slide no/such", "slide PATH VALUE"},
        {"slide no/such fast", "slide PATH VALUE"},
        {"slide no/such 0.5", "unknown control no/such"},
        {"type no/such", "type PATH TEXT"},
        {"type no/such some text", "unknown control no/such"},
        {"tap 1", "tap X Y"},
        {"tap 1 2 3", "tap X Y"},
        {"tap 1 y", "tap X Y"},
        {"drag 1 2 3", "drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 1 2 3 4 5 6", "drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 1 2 3 y", "drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 1 2 3 4 soon", "drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 1 2 3 4 -1", "drag X1 Y1 X2 Y2 [SECONDS]: SECONDS must be from 0 to 3600 seconds"},
        {"drag 1 2 3 4000", "drag X1 Y1 X2 Y2: (3, 4000) lies outside the 1080x1920 screen"},
        {"drag -1 2 3 4", "drag X1 Y1 X2 Y2: (-1, 2) lies outside the 1080x1920 screen"},
        {"camera 0 1 2", "camera PX PY PZ TX TY TZ"},
        {"camera 0 1 2 3 4 5 6", "camera PX PY PZ TX TY TZ"},
        {"camera 0 1 2 3 4 x", "camera needs six numbers"},
        {"frames", "frames N"},
        {"frames 1.5", "frames N"},
        {"frames -1", "frames N"},
        {"frames 1 2", "frames N"},
        {"wait", "wait SECONDS"},
        {"wait -0.5", "wait SECONDS"},
        {"wait soon", "wait SECONDS"},
        {"expect a ==", "expect KEY OP VALUE"},
        {"until a ==", "until KEY OP VALUE"},
        {"until a == 1 2 3", "until KEY OP VALUE [TIMEOUT]"},
        {"until a == 1 soon", "until KEY OP VALUE [TIMEOUT]"},
        {"expect no.such == 1", "expect no.such == 1 failed: no state key no.such"},
        {"expect no.such == two  words",
         "expect no.such == two  words failed: no state key no.such"},
        {"until no.such == 1 0", "until no.such == 1 timed out: no state key no.such"},
        {"expect board.dominoes >= x",
         "expect board.dominoes >= x failed: >= needs a number, but the value is 1"},
        {"screenshot", "screenshot FILE"},
        {"screenshot a.png b.png", "screenshot FILE"},
        {"screenshot a.png", "screenshots need the renderer"},
        {"jump 1", "unknown command jump"},
        {"Press a/b", "unknown command Press"},
    };
    for (const auto& c : cases) {
        const auto r = runner.RunText(std::string("# first\n\nframes 1\n") + c.line);
        ASSERT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.error().line, 4) << c.line;
        EXPECT_EQ(r.error().message, c.message) << c.line;
    }
    // Lines that hold no command, and commands that take any words after them.
    for (const char* line : {"", "   ", "# only a comment", "frames 0", "wait 0", "state extra"}) {
        EXPECT_TRUE(runner.RunLine(line, 1).ok()) << line;
    }
    ASSERT_FALSE(out.str().empty());
    EXPECT_EQ(out.str().front(), '{');
}

}  // namespace
}  // namespace Orvane::Toppleyard
