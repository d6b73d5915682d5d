#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "model/LayoutText.h"
#include "tests/GameTestKit.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun RunTool(const std::string& args) {
    ToolRun r;
    const std::string cmd = std::string(TOPPLEYARD_BIN) + " " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string WriteScript(const std::string& folder, const std::string& text) {
    std::string path = folder + "/scenario.txt";
    std::ofstream(path) << text;
    return path;
}

TEST(CommandLine, VersionAndHelp) {
    ToolRun v = RunTool("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("0.1.0"), std::string::npos) << v.out;
    ToolRun h = RunTool("--help");
    EXPECT_EQ(h.status, 0);
    for (const char* sub : {"play", "demo", "simulate", "script", "replay", "--data-dir"}) {
        EXPECT_NE(h.out.find(sub), std::string::npos) << sub;
    }
}

TEST(CommandLine, ScriptPrintsTheStateDumpAsOneJsonLine) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string script = WriteScript(
        data.path(), std::string(Orvane::Toppleyard::testing::kPlaceBoardScript) + "state\n");
    ToolRun r = RunTool("--data-dir " + data.path() + " script " + script);
    ASSERT_EQ(r.status, 0) << r.out;
    auto json = nlohmann::json::parse(r.out.substr(r.out.find('{')));
    EXPECT_EQ(json["board"]["dominoes"], 1);
    EXPECT_EQ(json["panels"]["topBar"], true);
    EXPECT_TRUE(json["log"].is_array());
}

TEST(CommandLine, FailingScriptNamesTheLineAndExitsWithOne) {
    Orvane::Toppleyard::testing::TempFolder data;
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 1\nexpect board.dominoes == 7\n", ":2:"},
        {"press nowhere/button\n", "unknown control"},
        {"frobnicate\n", "unknown command"},
        {"frames one\n", "frames N"},
        {"frames 1\npress addDominoBtn/open\n", "hidden"},
    };
    for (const auto& c : cases) {
        const std::string script = WriteScript(data.path(), c.script);
        ToolRun r = RunTool("--data-dir " + data.path() + " script " + script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << " -> " << r.out;
    }
}

// The data folder may be named before or after the sub-command; the script
// proves which folder the game used by opening the track that lies in it.
TEST(CommandLine, DataDirIsTakenOnEitherSideOfTheSubCommand) {
    Orvane::Toppleyard::testing::TempFolder data;
    Orvane::Toppleyard::DominoLayout two;
    two.layout.resize(2);
    two.layout[1].p = {0, 0, 0.024f};
    Orvane::Toppleyard::testing::WriteFile(data.File("Mine.scene"),
                                           Orvane::Toppleyard::WriteLayoutText(two));
    const std::string script =
        WriteScript(data.path(), std::string(Orvane::Toppleyard::testing::kPlaceBoardScript) +
                                     "press topBar/loadBtn\nframes 1\n"
                                     "press openDialog/item/Mine\nframes 1\n"
                                     "expect session.title == Mine\nexpect board.dominoes == 2\n");
    for (const std::string& args : {"--data-dir " + data.path() + " script " + script,
                                    "script " + script + " --data-dir " + data.path(),
                                    "script --data-dir " + data.path() + " " + script,
                                    "script " + script + " --data-dir=" + data.path()}) {
        ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, 0) << args << " -> " << r.out;
    }
}

TEST(CommandLine, AnEmptyDataDirIsRefused) {
    Orvane::Toppleyard::testing::TempFolder data;
    const std::string script = WriteScript(data.path(), "frames 1\n");
    for (const std::string& args :
         {"--data-dir '' script " + script, "script " + script + " --data-dir ''",
          std::string("demo --data-dir ''")}) {
        ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, 1) << args << " -> " << r.out;
        EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << args << " -> " << r.out;
        EXPECT_NE(r.out.find("empty"), std::string::npos) << args << " -> " << r.out;
    }
}

}  // namespace
