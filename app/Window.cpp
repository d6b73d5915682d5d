/*
 * Opens an SDL window with an OpenGL context of the requested API and shows finished render
 * targets in it. Create acquires the video subsystem, the window and the context in that order,
 * and on a failure releases what it already holds in reverse; on success the Window takes over the
 * handles and its destructor does the same. For each frame the target is resolved first, then
 * BlitToScreen copies it, an overlay may follow, and Swap comes last.
 */
#include "app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/render/Gl.h"
#include "app/render/RenderTarget.h"

namespace Orvane::Toppleyard::app {

namespace {

// glGetString returns null when it fails, and a std::string must not be built from null, so "?"
// stands in.
std::string GlText(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
}

}  // namespace

// Has to run before Window::Create, because SDL reads the variable while it initialises video. A
// DISPLAY or WAYLAND_DISPLAY that is set but empty counts as no display.
void PreferOffscreenWithoutDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

ty::Result<std::unique_ptr<Window>> Window::Create(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return ty::Failure{std::string("SDL video init failed: ") + SDL_GetError()};
    }
    // Asks SDL which driver it really chose, whatever the environment requested. An offscreen
    // window stays hidden and gets no swap interval.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;

    // GL attributes are global to SDL and take effect at window and context creation. The reset
    // keeps settings of an earlier window, such as an ES profile, out of this one.
    SDL_GL_ResetAttributes();
    if (options.api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        // The page's canvas keeps its alpha: in AR what the game leaves transparent
        // shows the camera image behind it.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= (options.visible && !offscreen) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* sdlWindow =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.windowWidth, options.windowHeight, flags);
    if (sdlWindow == nullptr) {
        // The message is copied before the cleanup, since later SDL calls may replace the text
        // SDL_GetError returns.
        std::string error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return ty::Failure{std::move(error)};
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (context == nullptr) {
        std::string error =
            std::string("no ") + GlApiName(options.api) + " context: " + SDL_GetError();
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return ty::Failure{std::move(error)};
    }
    SDL_GL_MakeCurrent(sdlWindow, context);
    // A driver may hand out another kind of context than asked. CurrentGlApi gives nullopt for one
    // that is too old, which also compares unequal, so both cases end here. GL_VERSION has to be
    // read before the context is deleted.
    if (CurrentGlApi() != options.api) {
        std::string error = std::string(GlApiName(options.api)) + " is not available (got " +
                            GlText(GL_VERSION) + ")";
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return ty::Failure{std::move(error)};
    }
#if !defined(__EMSCRIPTEN__)
    // The browser paces the frames itself, by its animation frame.
    if (!offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
#endif

    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Window> window(new Window());
    window->options_ = options;
    window->window_ = sdlWindow;
    window->context_ = context;
    window->offscreen_ = offscreen;
    return window;
}

Window::~Window() {
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

std::string Window::GlDescription() const {
    return GlText(GL_VERSION) + " / " + GlText(GL_RENDERER);
}

void Window::BlitToScreen(const RenderTarget& target) {
    ScreenFramebuffer screen;
    if (screen_) {
        screen = *screen_;
    } else {
        DrawableSize(screen.width, screen.height);
    }
    const int width = screen.width, height = screen.height;
    const GLuint framebuffer = screen.framebuffer;
    // This reads the resolved image without resolving it, so a multisampled target needs Resolve()
    // first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.ResolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Neither the clear nor the blit depends on the viewport; it is set for whatever is drawn on
    // top afterwards.
    glViewport(screen.x, screen.y, width, height);
    // Only the viewport is cleared: a layer may hold other views beside it.
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor box.
    glScissor(screen.x, screen.y, width, height);
    glClearColor(0, 0, 0, screen.transparent ? 0.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Keep the aspect ratio: letterbox the logical image into the window.
    float scale = std::min(static_cast<float>(width) / static_cast<float>(target.Width()),
                           static_cast<float>(height) / static_cast<float>(target.Height()));
    // The smaller ratio wins, so the whole image fits. A 1080 x 1920 target in a 1200 x 960 window
    // has ratios 1.11 and 0.5: it becomes 540 x 960 at x = 330, y = 0, with a bar on either side.
    int w = static_cast<int>(static_cast<float>(target.Width()) * scale);
    int h = static_cast<int>(static_cast<float>(target.Height()) * scale);
    int x = screen.x + (width - w) / 2, y = screen.y + (height - h) / 2;
    glBlitFramebuffer(0, 0, target.Width(), target.Height(), x, y, x + w, y + h,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace Orvane::Toppleyard::app
