#include "app/OffscreenContext.h"

#include <cstdlib>

namespace Orvane::Toppleyard::app {

OffscreenContext::OffscreenContext(Driver driver, int logicalWidth, int logicalHeight, GlApi api) {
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
    WindowResult made = Window::Create(options);
    window_ = std::move(made.window);
    error_ = std::move(made.error);
}

}  // namespace Orvane::Toppleyard::app
