// Scenario scripts in tests/scenarios/, run through the command line as a user
// or an outside check would run them.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Files.h"

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome RunScenario(const std::string& name) {
    const ty::TempFolder folder("toppleyard-scenario");
    if (folder.path().empty()) return {};
    const std::string cmd = std::string(TOPPLEYARD_BIN) + " --data-dir '" + folder.path() +
                            "' script '" + TOPPLEYARD_SOURCE_DIR + "/tests/scenarios/" + name +
                            "' 2>&1";
    Outcome o;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) o.output += buf.data();
        const int status = ::pclose(p);
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return o;
}

TEST(Scenario, EveryControlDoesWhatItSays) {
    const Outcome o = RunScenario("every-control.txt");
    EXPECT_EQ(o.status, 0) << o.output;
}

// Scripts the web build's command line must reproduce (web-tests/cli.test.js); each
// holds its own expectations.
class ScenarioScript : public ::testing::TestWithParam<const char*> {};

TEST_P(ScenarioScript, MeetsItsExpectations) {
    const Outcome o = RunScenario(GetParam());
    EXPECT_EQ(o.status, 0) << o.output;
}

INSTANTIATE_TEST_SUITE_P(Scenario, ScenarioScript,
                         ::testing::Values("every-tool.txt", "undo-save-open.txt", "knock-over.txt",
                                           "will-it-fall.txt", "instant-replay.txt"));

// What the desktop build alone does (tests/scenarios/desktop/; the web build's
// counterparts are in tests/scenarios/web/).
TEST(Scenario, ExportPlanWritesThePlanOfAnUnsavedTrackAsTemp) {
    const Outcome o = RunScenario("desktop/export-plan.txt");
    EXPECT_EQ(o.status, 0) << o.output;
}

}  // namespace
