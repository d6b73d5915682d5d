#pragma once
// A current OpenGL context that shows nothing on screen: a hidden window whose drawing
// goes to render targets. The tests, the benchmarks and the screenshots of scripts and
// the demo draw in one (OpenGL 3.3 core, unless asked for OpenGL ES 3.0).

#include <memory>
#include <string>

#include "app/Window.h"

namespace Orvane::Toppleyard::app {

class OffscreenContext {
public:
    // Which SDL video driver opens the hidden window, unless SDL_VIDEODRIVER names one.
    enum class Driver {
        Headless,      // always the offscreen driver (EGL): the same pixels on every machine
        DisplayIfAny,  // the display's driver when there is a display, else the offscreen one
    };

    // Opens the window (of the given logical size) and makes its context current; on
    // failure ok() is false and error() says why.
    explicit OffscreenContext(Driver driver = Driver::Headless, int logicalWidth = 1080,
                              int logicalHeight = 1920, GlApi api = kNativeGlApi);

    bool ok() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }
    Window& window() { return *window_; }

private:
    std::unique_ptr<Window> window_;
    std::string error_;
};

}  // namespace Orvane::Toppleyard::app
