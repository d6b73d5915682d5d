// A scenario script read into commands without a game: what each command takes from its
// line. (The messages of malformed lines are pinned through the runner, in
// Scenario_test.cpp.)

#include "harness/ScenarioScript.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvane::Toppleyard {
namespace {

ScriptCommand Read(const std::string& line) {
    auto r = ReadScriptLine(line);
    EXPECT_TRUE(r.ok()) << line << ": " << (r.ok() ? "" : r.error());
    EXPECT_TRUE(r.ok() && r.value().has_value()) << line;
    return r.ok() && r.value() ? *r.value() : ScriptCommand{};
}

TEST(ScenarioScriptRead, EachCommandTakesItsArgumentsFromTheLine) {
    const ScriptCommand type = Read(R"(type "my panel/a field"   hello  world  # a comment)");
    EXPECT_EQ(type.verb, ScriptVerb::Type);
    EXPECT_EQ(type.path, "my panel/a field");
    EXPECT_EQ(type.text, "hello  world");

    const ScriptCommand toggle = Read("toggle my panel/a toggle off");
    EXPECT_EQ(toggle.path, "my panel/a toggle");
    EXPECT_FALSE(toggle.on);
    EXPECT_TRUE(Read("toggle \"#1\" on").on);
    EXPECT_EQ(Read("toggle \"#1\" on").path, "#1");

    const ScriptCommand slide = Read("slide a/b -2.5e3");
    EXPECT_EQ(slide.path, "a/b");
    EXPECT_EQ(slide.number, -2500);

    const ScriptCommand camera = Read("camera 0 1.35 -1.2 0 0 0.4");
    EXPECT_EQ(camera.verb, ScriptVerb::Camera);
    EXPECT_EQ(camera.coordinates[1], 1.35);
    EXPECT_EQ(camera.coordinates[5], 0.4);

    const ScriptCommand drag = Read("drag 10 20 30.5 40");
    EXPECT_EQ(drag.verb, ScriptVerb::Drag);
    EXPECT_EQ(drag.coordinates[0], 10);
    EXPECT_EQ(drag.coordinates[3], 40);
    EXPECT_EQ(drag.coordinates[2], 30.5);
    EXPECT_EQ(drag.number, 0.3) << "the stroke's seconds unless given";
    EXPECT_EQ(Read("drag 1 2 3 4 1.5").number, 1.5);

    EXPECT_EQ(Read("frames 1000000").frames, kMaxScriptFrames);
    EXPECT_EQ(Read("wait 0.25").number, 0.25);

    const ScriptCommand until = Read("until board.dominoes == 11");
    EXPECT_EQ(until.key, "board.dominoes");
    EXPECT_EQ(until.op, "==");
    EXPECT_EQ(until.value, "11");
    EXPECT_EQ(until.number, 60) << "the timeout unless given";
    EXPECT_EQ(Read("until a == 1 2.5").number, 2.5);

    EXPECT_EQ(Read("expect check.verdict == All 21  dominoes fall").value, "All 21  dominoes fall");
    EXPECT_EQ(Read("screenshot out/a.png").text, "out/a.png");
}

TEST(ScenarioScriptRead, LinesWithoutACommandReadAsNone) {
    for (const char* line : {"", " \t ", "# a comment", "   # indented"}) {
        auto r = ReadScriptLine(line);
        ASSERT_TRUE(r.ok()) << line;
        EXPECT_FALSE(r.value().has_value()) << line;
    }
}

// Split at every '\n', the text after the last one a line too.
TEST(ScenarioScriptRead, ScriptLinesKeepEveryLineAndNoMore) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(ScriptLines(""), Lines{""});
    EXPECT_EQ(ScriptLines("a"), Lines{"a"});
    EXPECT_EQ(ScriptLines("a\n"), (Lines{"a", ""}));
    EXPECT_EQ(ScriptLines("\n\nb\r\nc"), (Lines{"", "", "b\r", "c"}));
}

}  // namespace
}  // namespace Orvane::Toppleyard
