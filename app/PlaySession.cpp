#include "app/PlaySession.h"

#include <SDL.h>

#include "harness/Game.h"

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
    if (!view_) return;
    SDL_StopTextInput();
    Detach();
}

void PlaySession::Detach() {
    if (!game_) return;
    game_->world().render = nullptr;
    input_.reset();
    game_ = nullptr;
}

void PlaySession::Attach(Game& game) {
    Detach();
    game_ = &game;
    view_->renderer().SetRoom(game.content().room);
    input_ = std::make_unique<DesktopInput>(game);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Handle(), &w, &h);
    input_->SetViewport(w, h);
    game.world().render = [this]() {
        view_->Render(*game_, input_->pointer().highlight());
        window_->BlitToScreen(view_->target());
        window_->Swap();
    };
}

void PlaySession::PumpEvents(double now) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (input_) input_->HandleEvent(event, now);
    }
}

void PlaySession::RunOneFrame(double now) {
    if (clock_.paused()) return;
    PumpEvents(now);
    if (!game_) return;
    const float dt = clock_.Next(now);
    input_->Update(dt);
    game_->Frame(dt);
}

}  // namespace Orvane::Toppleyard::app
