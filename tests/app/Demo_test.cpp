// The demo as a user runs it: the built binary, headless, with its own folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppTestContext.h"

namespace Orvane::Toppleyard::app::testing {

// No display, no sound card; and in the sanitizer build no leak report for the
// child: the GL driver (Mesa) keeps allocations it never frees.
constexpr const char* kHeadless =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '";

TEST(Demo, RunsHeadlessAndWritesItsScreenshots) {
    ty::TempFolder outFolder("ty-demo-out");
    const ty::TempFolder data("ty-demo-data");
    const std::string& out = outFolder.path();
    ASSERT_FALSE(out.empty());
    const std::string command = std::string(kHeadless) + TOPPLEYARD_BIN + "' --data-dir '" +
                                data.path() + "' demo --out '" + out + "' > '" + out +
                                "/log.txt' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "see " << out << "/log.txt";
    for (const char* name :
         {"01-scanning.png", "02-placing.png", "03-track.png", "04-falling.png", "05-end.png"}) {
        const auto file = std::filesystem::path(out) / name;
        ASSERT_TRUE(std::filesystem::exists(file)) << name;
        EXPECT_GT(std::filesystem::file_size(file), 20000u) << name;
    }
    if (status != 0) outFolder.Keep();
}

TEST(Play, WindowRunsFramesOnTheOffscreenDriver) {
    const ty::TempFolder data("ty-play-data");
    const std::string command = std::string(kHeadless) + TOPPLEYARD_BIN + "' --data-dir '" +
                                data.path() + "' play --frames 30 > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace Orvane::Toppleyard::app::testing
