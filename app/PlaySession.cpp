#include "app/PlaySession.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/ReplayFollow.h"
#include "harness/Game.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard::app {

std::unique_ptr<PlaySession> PlaySession::Create(Game& game, const WindowOptions& window,
                                                 std::string* error) {
    std::unique_ptr<PlaySession> session(new PlaySession());
    auto made = Window::Create(window);
    if (!made) {
        if (error) *error = "the window did not open: " + made.error();
        return nullptr;
    }
    session->window_ = std::move(made).value();
    session->clock_ = FrameClock(session->window_->IsOffscreen());
    const ty::Screen& screen = game.world().screen();
    std::string why;
    // The room comes with the game (Attach).
    session->view_ =
        GameView::Create(screen.width, screen.height, ty::RoomGeometry{}, kDominoBodySize, &why);
    if (!session->view_) {
        if (error) *error = "the renderer did not start: " + why;
        return nullptr;
    }
    SDL_StartTextInput();
    session->Attach(game);
    return session;
}

PlaySession::~PlaySession() {
    // Without a view, Create failed before starting text input or attaching a game, so there is
    // nothing to undo.
    if (!view_) return;
    SDL_StopTextInput();
    Detach();
}

void PlaySession::FitToDrawable(int drawableWidth, int drawableHeight, float density,
                                int maxLongSide, int& width, int& height) {
    float w = static_cast<float>(std::max(1, drawableWidth)) * density;
    float h = static_cast<float>(std::max(1, drawableHeight)) * density;
    if (maxLongSide > 0 && std::max(w, h) > static_cast<float>(maxLongSide)) {
        const float shrink = static_cast<float>(maxLongSide) / std::max(w, h);
        w *= shrink;
        h *= shrink;
    }
    width = std::max(1, static_cast<int>(std::lround(w)));
    height = std::max(1, static_cast<int>(std::lround(h)));
}

void PlaySession::FollowWindow(bool follow) {
    followWindow_ = follow;
    if (!follow || !game_) return;
    window_->DrawableSize(drawableWidth_, drawableHeight_);
    const ty::Screen& screen = game_->world().screen();
    density_ = drawableWidth_ > 0
                   ? static_cast<float>(screen.width) / static_cast<float>(drawableWidth_)
                   : 1.0f;
}

void PlaySession::SetScreen(int width, int height, ty::Insets safeArea) {
    if (!game_) return;
    std::string why;
    if (!view_->Resize(width, height, &why)) {
        game_->world().log().Error("The screen could not be resized: " + why);
        return;
    }
    ty::ui::SetScreen(game_->world(), width, height, safeArea);
}

void PlaySession::Detach() {
    if (!game_) return;
    // The hook captures this session, so it must not stay on a game that may outlive it.
    game_->world().render = nullptr;
    input_.reset();
    game_ = nullptr;
}

void PlaySession::Attach(Game& game) {
    // The replay in the simulated room follows the wave with the clip's camera.
    InstallReplayFollow(game);
    Detach();
    game_ = &game;
    view_->renderer().SetRoom(game.content().room);
    input_ = std::make_unique<DesktopInput>(game);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Handle(), &w, &h);
    input_->SetViewport(w, h);
    game.world().render = [this]() {
        const double begin = SteadyMilliseconds();
        view_->Render(*game_, input_->pointer().highlight());
        window_->BlitToScreen(view_->target());
        window_->Swap();
        drawMs_ = SteadyMilliseconds() - begin;
        drawn_ = true;
    };
}

void PlaySession::PumpEvents(double now) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Events are drained even with no game attached, so old ones do not reach the next game.
        if (input_) input_->HandleEvent(event, now);
    }
}

void PlaySession::RunOneFrame(double now) {
    if (clock_.paused()) return;
    const double begin = SteadyMilliseconds();
    PumpEvents(now);
    if (!game_) return;
    if (followWindow_) {
        int dw = 0, dh = 0;
        window_->DrawableSize(dw, dh);
        if (dw != drawableWidth_ || dh != drawableHeight_) {
            drawableWidth_ = dw;
            drawableHeight_ = dh;
            int w = 0, h = 0;
            FitToDrawable(dw, dh, density_, 0, w, h);
            SetScreen(w, h, game_->world().screen().safeArea);
        }
    }
    const float dt = clock_.Next(now);
    const ty::Time before = game_->world().time();
    drawMs_ = 0;
    drawn_ = false;
    input_->Update(dt);
    game_->Frame(dt);

    const ty::Time& after = game_->world().time();
    cost_ = drawn_ ? view_->lastCost() : FrameCost{};
    cost_.totalMs = SteadyMilliseconds() - begin;
    if (drawn_) {
        cost_.presentMs = std::max(0.0, drawMs_ - cost_.sceneMs - cost_.renderMs - cost_.uiMs);
    }
    cost_.updateMs = std::max(0.0, cost_.totalMs - drawMs_);
    cost_.gameSeconds = after.gameTime - before.gameTime;
    cost_.physicsSteps = static_cast<int>(after.physicsSteps - before.physicsSteps);
}

}  // namespace Orvane::Toppleyard::app
