#include "app/GameView.h"

#include <cstdlib>
#include <filesystem>

#include "app/Window.h"
#include "harness/Game.h"

namespace ty::app {

std::unique_ptr<GameView> GameView::Create(int width, int height, std::string* error) {
    std::unique_ptr<GameView> view(new GameView());
    view->renderer_ = Renderer::Create(error);
    if (!view->renderer_) return nullptr;
    view->target_ = std::make_unique<RenderTarget>(width, height, 4);
    if (!view->target_->Valid()) {
        if (error) *error = "the offscreen framebuffer could not be made";
        return nullptr;
    }
    view->ui_ = UiDrawer::Create(error);
    if (!view->ui_) return nullptr;
    return view;
}

void GameView::Render(Orvane::Toppleyard::Game& game, const UiHighlight& highlight) {
    const RenderScene& scene = sceneView_.Build(game.world(), game.content());
    renderer_->Render(scene, *target_);
    ui_->Draw(game.world(), target_->ResolvedFramebuffer(), target_->Width(), target_->Height(),
              highlight);
}

Image GameView::Capture(Orvane::Toppleyard::Game& game, const UiHighlight& highlight) {
    Render(game, highlight);
    return target_->ReadPixels();
}

void PreferOffscreenWithoutDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

struct OffscreenShots::Impl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GameView> view;
    int width = 0, height = 0;
    std::string failure;  // a start-up failure is reported on every later shot
};

OffscreenShots::OffscreenShots() : impl_(std::make_unique<Impl>()) {}
OffscreenShots::~OffscreenShots() = default;

bool OffscreenShots::Save(Orvane::Toppleyard::Game& game, const std::string& path,
                          std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!impl_->failure.empty()) return fail(impl_->failure);
    const Screen& screen = game.world().screen();
    if (!impl_->window) {
        PreferOffscreenWithoutDisplay();
        WindowOptions options;
        options.visible = false;
        options.logicalWidth = screen.width;
        options.logicalHeight = screen.height;
        auto made = Window::Create(options);
        if (!made) {
            impl_->failure = made.error();
            return fail(made.error());
        }
        impl_->window = std::move(made).value();
    }
    if (!impl_->view || impl_->width != screen.width || impl_->height != screen.height) {
        std::string why;
        impl_->view = GameView::Create(screen.width, screen.height, &why);
        if (!impl_->view) {
            impl_->failure = "the renderer did not start: " + why;
            return fail(impl_->failure);
        }
        impl_->width = screen.width;
        impl_->height = screen.height;
    }
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    return SavePng(impl_->view->Capture(game), path, error);
}

}  // namespace ty::app
