#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The GL driver (Mesa) keeps small allocations it never frees and unloads its
// module before the leak check runs, so the leaks cannot be suppressed by
// name. Tests that open a GL context are run without leak reports; every
// other test keeps them.
[[maybe_unused]] bool OpensGlContext(const std::string& filter) {
    for (const char* suite : {"Renderer", "Window", "Demo", "Screenshot", "App", "SceneView",
                              "UiDrawer", "FrontEnd", "Play"}) {
        if (filter.find(suite) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Headless by default: no display, no sound card.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter == "*" || OpensGlContext(filter)) __lsan_disable();
#endif
    return RUN_ALL_TESTS();
}
