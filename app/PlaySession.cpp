#include "app/PlaySession.h"

#include <SDL.h>

#include <algorithm>

#include "harness/Game.h"

namespace Orvane::Toppleyard::app {

std::unique_ptr<PlaySession> PlaySession::Create(Game& game, const WindowOptions& window,
                                                 std::string* error) {
    std::unique_ptr<PlaySession> session(new PlaySession(game));
    auto made = Window::Create(window);
    if (!made) {
        if (error) *error = "the window did not open: " + made.error();
        return nullptr;
    }
    session->window_ = std::move(made).value();
    const ty::Screen& screen = game.world().screen();
    std::string why;
    session->view_ =
        GameView::Create(screen.width, screen.height, game.content().room, kDominoBodySize, &why);
    if (!session->view_) {
        if (error) *error = "the renderer did not start: " + why;
        return nullptr;
    }
    session->input_ = std::make_unique<DesktopInput>(game);
    int w = 0, h = 0;
    SDL_GetWindowSize(session->window_->Handle(), &w, &h);
    session->input_->SetViewport(w, h);
    SDL_StartTextInput();
    PlaySession* self = session.get();
    game.world().render = [self]() {
        self->view_->Render(self->game_, self->input_->pointer().highlight());
        self->window_->BlitToScreen(self->view_->target());
        self->window_->Swap();
    };
    return session;
}

PlaySession::~PlaySession() {
    if (!input_) return;
    SDL_StopTextInput();
    game_.world().render = nullptr;
}

void PlaySession::PumpEvents(double now) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) input_->HandleEvent(event, now);
}

void PlaySession::RunOneFrame(double now) {
    PumpEvents(now);
    float dt = kFixedFrameSeconds;
    if (lastFrame_ >= 0 && !window_->IsOffscreen())
        dt = std::clamp(static_cast<float>(now - lastFrame_), 1e-4f, kMaxFrameSeconds);
    lastFrame_ = now;
    input_->Update(dt);
    game_.Frame(dt);
}

}  // namespace Orvane::Toppleyard::app
