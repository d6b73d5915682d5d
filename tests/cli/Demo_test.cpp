// The demo as a user runs it (the built binary, headless, with its own folders),
// and its steps on a test game, where a control it needs can be taken away.

#include "cli/Demo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/GameTestKit.h"

namespace Orvane::Toppleyard::cli {
namespace {

using Orvane::Toppleyard::testing::ReadFile;
using Orvane::Toppleyard::testing::TempFolder;
using Orvane::Toppleyard::testing::TestGame;

// No display, no sound card; and in the sanitizer build no leak report for the
// child: the GL driver (Mesa) keeps allocations it never frees.
constexpr const char* kHeadless =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '";

TEST(Demo, RunsHeadlessAndWritesItsScreenshots) {
    const TempFolder out;
    const TempFolder data;
    ASSERT_FALSE(out.path().empty());
    const std::string command = std::string(kHeadless) + TOPPLEYARD_BIN + "' --data-dir '" +
                                data.path() + "' demo --out '" + out.path() + "' > '" +
                                out.File("log.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << ReadFile(out.File("log.txt"));
    for (const char* name :
         {"01-scanning.png", "02-placing.png", "03-track.png", "04-falling.png", "05-end.png"}) {
        const auto file = std::filesystem::path(out.path()) / name;
        ASSERT_TRUE(std::filesystem::exists(file)) << name;
        EXPECT_GT(std::filesystem::file_size(file), 20000u) << name;
    }
}

TEST(Play, WindowRunsFramesOnTheOffscreenDriver) {
    const TempFolder data;
    const std::string command = std::string(kHeadless) + TOPPLEYARD_BIN + "' --data-dir '" +
                                data.path() + "' play --frames 30 > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// A control the demo uses, hidden from the start: the step that needs it fails
// with the control named, the demo ends with 1, and no later screenshot is taken.
struct MissingControl {
    const char* control;
    const char* message;   // what the demo says on its error stream
    const char* lastShot;  // the last screenshot taken before the failure
};

void PrintTo(const MissingControl& c, std::ostream* os) {
    *os << c.control;
}

class DemoWithout : public ::testing::TestWithParam<MissingControl> {};

TEST_P(DemoWithout, AMissingControlFailsTheDemo) {
    const MissingControl& c = GetParam();
    TestGame t;
    ty::ui::Element* control = ty::ui::FindControl(t.world(), c.control, true);
    ASSERT_NE(control, nullptr) << c.control;
    control->object().SetActive(false);

    std::vector<std::string> shots;
    const DemoScreenshot shoot = [&](Orvane::Toppleyard::Game&, const std::string& file,
                                     std::string*) {
        shots.push_back(std::filesystem::path(file).filename().string());
        return true;
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunDemoOn(t.game(), "shots", shoot, out, err), 1) << out.str();
    EXPECT_EQ(err.str(), std::string(c.message) + "\n") << out.str();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.back(), c.lastShot);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DemoWithout,
    ::testing::Values(
        MissingControl{"colors/flow",
                       "demo: colour flow failed at line 1: colors/flow: the control is hidden",
                       "02-placing.png"},
        MissingControl{"segments/STRAIGHT",
                       "demo: choose STRAIGHT failed at line 1: segments/STRAIGHT: the control is "
                       "hidden",
                       "02-placing.png"},
        MissingControl{"playbtn/play",
                       "demo: play failed at line 2: playbtn/play: the control is hidden",
                       "03-track.png"},
        MissingControl{"playback/reset",
                       "demo: rewind failed at line 1: playback/reset: the control is hidden",
                       "05-end.png"}),
    [](const ::testing::TestParamInfo<MissingControl>& test) {
        std::string name;
        for (const char* p = test.param.control; *p; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    });

}  // namespace
}  // namespace Orvane::Toppleyard::cli
