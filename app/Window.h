#pragma once
// The window and its OpenGL context: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 in
// the browser (the page's canvas). With SDL_VIDEODRIVER=offscreen the same code gets a
// headless EGL context; drawing then goes to framebuffer objects.

#include <memory>
#include <optional>
#include <string>

#include "app/render/GlApi.h"
#include "platform/Result.h"

struct SDL_Window;

namespace Orvane::Toppleyard::app {

class RenderTarget;

struct WindowOptions {
    std::string title = "Toppleyard";
    // The logical (render) size: a portrait phone screen.
    int logicalWidth = 1080;
    int logicalHeight = 1920;
    // The size of the window on the desktop; the logical image is scaled into it.
    int windowWidth = 540;
    int windowHeight = 960;
    bool visible = true;
    bool vsync = true;
    // The window takes the size it is given: by the user's drag, or in the browser by
    // the page's layout of the canvas.
    bool resizable = false;
    GlApi api = kNativeGlApi;
};

// A framebuffer the frames are shown in instead of the window's own, as whatever paces
// them hands it over (an XR session's layer): its name in the GL context, the viewport
// inside it (pixels, origin at the bottom left), and whether what the game's image does
// not cover is left transparent (a camera image shows through) rather than black.
struct ScreenFramebuffer {
    unsigned framebuffer = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool transparent = false;
};

class Window;

// Makes SDL use its headless driver when there is no display to open a window on
// (and no driver was asked for).
void PreferOffscreenWithoutDisplay();

class Window {
public:
    // Opens a window with a current context of the asked API; on failure a message that
    // says why.
    static ty::Result<std::unique_ptr<Window>> Create(const WindowOptions& options = {});

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int LogicalWidth() const { return options_.logicalWidth; }
    int LogicalHeight() const { return options_.logicalHeight; }
    // The drawable size of the window in pixels.
    void DrawableSize(int& width, int& height) const;
    // True when running on the headless offscreen driver.
    bool IsOffscreen() const { return offscreen_; }
    SDL_Window* Handle() const { return window_; }
    void* GlContext() const { return context_; }
    // A short description of the GL implementation ("4.5 (Core Profile) Mesa ... llvmpipe").
    std::string GlDescription() const;

    // Scales the target's resolved image into the window (or the screen framebuffer,
    // when one is set), letterboxed, and leaves that framebuffer bound, so an overlay
    // can be drawn on top.
    void BlitToScreen(const RenderTarget& target);
    // Shows the frames from now on in `screen`; none: in the window again.
    void SetScreenFramebuffer(std::optional<ScreenFramebuffer> screen) { screen_ = screen; }
    // Shows the frame.
    void Swap();

private:
    Window() = default;

    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    std::optional<ScreenFramebuffer> screen_;
};

}  // namespace Orvane::Toppleyard::app
