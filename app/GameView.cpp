#include "app/GameView.h"

#include <algorithm>
#include <filesystem>

#include "app/OffscreenContext.h"
#include "app/Window.h"
#include "harness/Game.h"

namespace Orvane::Toppleyard::app {

std::unique_ptr<GameView> GameView::Create(int width, int height, const ty::RoomGeometry& room,
                                           Vec3 dominoSize, std::string* error) {
    // The constructor is private, so make_unique cannot reach it. Any early return below frees the
    // parts built so far.
    std::unique_ptr<GameView> view(new GameView());
    view->renderer_ = Renderer::Create(room, dominoSize, error);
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

bool GameView::Resize(int width, int height, std::string* error) {
    if (width == target_->Width() && height == target_->Height()) return true;
    auto target = std::make_unique<RenderTarget>(width, height, 4);
    if (!target->Valid()) {
        if (error) *error = "the offscreen framebuffer could not be made";
        return false;
    }
    target_ = std::move(target);
    return true;
}

void GameView::Render(Game& game, const UiHighlight& highlight) {
    const double begin = SteadyMilliseconds();
    const RenderScene& scene = sceneView_.Build(game.world(), game.content());
    const double built = SteadyMilliseconds();
    renderer_->Render(scene, *target_);
    const double rendered = SteadyMilliseconds();
    ui_->Draw(game.world(), target_->ResolvedFramebuffer(), target_->Width(), target_->Height(),
              highlight);
    cost_ = {};
    cost_.sceneMs = built - begin;
    cost_.renderMs = rendered - built;
    cost_.uiMs = SteadyMilliseconds() - rendered;
    cost_.drawn = true;
    cost_.world = renderer_->LastFrameStats();
    cost_.ui = ui_->LastDrawStats();
}

void GameView::RenderRecording(Game& game, const ty::Object* overlay) {
    RenderScene& scene = sceneView_.Build(game.world(), game.content());
    scene.floorCursor.visible = false;
    scene.placementMarker.visible = false;
    renderer_->Render(scene, *target_);
    if (!overlay) return;
    ui_->Draw(game.world(), target_->ResolvedFramebuffer(), target_->Width(), target_->Height(), {},
              overlay);
}

Image GameView::Capture(Game& game, const UiHighlight& highlight) {
    Render(game, highlight);
    return target_->ReadPixels();
}

// Members are destroyed in reverse order, so the view releases its GL objects while the context
// still exists. Keep context declared before view.
struct OffscreenShots::Impl {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GameView> view;
    int width = 0, height = 0;
    std::string failure;  // a start-up failure is reported on every later shot
};

OffscreenShots::OffscreenShots() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
OffscreenShots::~OffscreenShots() = default;

bool OffscreenShots::Save(Game& game, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!impl_->failure.empty()) return fail(impl_->failure);
    const ty::Screen& screen = game.world().screen();
    if (!impl_->context) {
        impl_->context = std::make_unique<OffscreenContext>(OffscreenContext::Driver::DisplayIfAny,
                                                            screen.width, screen.height);
        if (!impl_->context->ok()) {
            impl_->failure = impl_->context->error();
            return fail(impl_->failure);
        }
    }
    // A changed screen size needs a new target, so the whole view is rebuilt; the context is kept.
    if (!impl_->view || impl_->width != screen.width || impl_->height != screen.height) {
        std::string why;
        impl_->view = GameView::Create(screen.width, screen.height, game.content().room,
                                       kDominoBodySize, &why);
        if (!impl_->view) {
            impl_->failure = "the renderer did not start: " + why;
            return fail(impl_->failure);
        }
        impl_->width = screen.width;
        impl_->height = screen.height;
    }
    // A bare name such as shot.png has no parent folder to make. An error from making folders is
    // dropped here, and the outcome then rests on SavePng.
    const std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    return SavePng(impl_->view->Capture(game), path, error);
}

}  // namespace Orvane::Toppleyard::app
