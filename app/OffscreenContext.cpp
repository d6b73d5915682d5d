/*
 * Opens a hidden window to get a GL context, keeping either the window or the error text.
 */
#include "app/OffscreenContext.h"

#include <cstdlib>

namespace Orvane::Toppleyard::app {

OffscreenContext::OffscreenContext(Driver driver, int logicalWidth, int logicalHeight, GlApi api) {
    // The driver has to be chosen before Window::Create, because SDL reads the variable when video
    // starts. The final 0 keeps a value already set.
    if (driver == Driver::Headless) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    } else {
        PreferOffscreenWithoutDisplay();
    }
    WindowOptions options;
    options.visible = false;
    options.logicalWidth = logicalWidth;
    options.logicalHeight = logicalHeight;
    options.api = api;
    auto made = Window::Create(options);
    if (made) {
        window_ = std::move(made).value();
    } else {
        error_ = made.error();
    }
}

}  // namespace Orvane::Toppleyard::app
