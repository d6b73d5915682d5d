#include "app/PlaySession.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "harness/Game.h"
#include "harness/StateDump.h"
#include "platform/Files.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard::app::testing {

namespace {

// The game's screen for a drawable: its shape at the density asked, the long side held
// to the limit, never nothing.
TEST(PlaySessionScreen, FitsTheDrawablesShapeAtItsDensityUpToTheLongSide) {
    struct Case {
        int drawable[2];
        float density;
        int maxLongSide;
        int screen[2];
    };
    const Case cases[] = {
        {{540, 960}, 2, 0, {1080, 1920}},      {{960, 540}, 2, 0, {1920, 1080}},
        {{1071, 2378}, 1, 2560, {1071, 2378}}, {{1442, 3202}, 1, 2560, {1153, 2560}},
        {{3202, 1442}, 1, 2560, {2560, 1153}}, {{0, 0}, 1, 2560, {1, 1}},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        PlaySession::FitToDrawable(c.drawable[0], c.drawable[1], c.density, c.maxLongSide, w, h);
        EXPECT_EQ(w, c.screen[0]) << c.drawable[0] << "x" << c.drawable[1];
        EXPECT_EQ(h, c.screen[1]) << c.drawable[0] << "x" << c.drawable[1];
    }
}

// A window its user resizes: the game's screen takes the window's new shape at the
// pixels per window pixel it had (no letterbox), the interface is laid out again for it,
// and what is drawn fills the new screen; a window left as it is keeps the screen asked.
TEST(PlaySessionScreen, AResizedWindowGivesTheGameAScreenOfItsShape) {
    PreferOffscreenWithoutDisplay();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const ty::TempFolder folder("ty-play-session");
    GameOptions options;
    options.dataFolder = folder.path();
    options.synthesizeSounds = false;
    options.echoLog = false;
    options.randomSeed = 2;
    options.screenWidth = 540;  // small: the GL driver draws on the CPU
    options.screenHeight = 960;
    Game game(options);
    WindowOptions window;
    window.logicalWidth = 540;
    window.logicalHeight = 960;
    window.windowWidth = 270;
    window.windowHeight = 480;
    window.visible = false;
    window.resizable = true;
    std::string why;
    auto session = PlaySession::Create(game, window, &why);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
    ASSERT_NE(session, nullptr) << why;
    session->FollowWindow(true);
    session->RunOneFrame(0);
    EXPECT_EQ(game.world().screen().width, 540);
    EXPECT_EQ(game.world().screen().height, 960);

    SDL_SetWindowSize(session->window().Handle(), 480, 270);
    session->RunOneFrame(1.0 / 60);
    const ty::Screen& screen = game.world().screen();
    EXPECT_EQ(screen.width, 960);
    EXPECT_EQ(screen.height, 540);
    EXPECT_EQ(session->view().target().Width(), 960);
    EXPECT_EQ(session->view().target().Height(), 540);
    EXPECT_TRUE(ty::ui::ViewportOf(screen).landscape());
    // The scanning card, laid out for the turned screen, has its place in its middle.
    const ty::ui::Rect card = ty::ui::FindControl(game.world(), "scanning")->rect;
    const ty::ui::Viewport view = ty::ui::ViewportOf(screen);
    EXPECT_NEAR(card.x + card.w * 0.5f, view.width * 0.5f, 1.0f);
    EXPECT_NEAR(card.y + card.h * 0.5f, view.height * 0.5f, 1.0f);
    session.reset();
}

}  // namespace

}  // namespace Orvane::Toppleyard::app::testing
