#include "app/web/BrowserPlay.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "app/PlaySession.h"
#include "harness/Scenario.h"
#include "harness/StateDump.h"
#include "platform/ui/Ui.h"

namespace Orvane::Toppleyard::app {

namespace {

// The page's one game; it lives until the page goes.
struct Page {
    std::unique_ptr<Game> game;
    std::unique_ptr<PlaySession> session;
    std::string answer;  // the last hook's JSON text, read by the page's script
};

Page& ThePage() {
    static Page page;
    return page;
}

constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;

}  // namespace

void FitScreenToPage(GameOptions& options) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1 || cssHeight < 1)
        return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const double scale =
        std::min({cssWidth * ratio / kReferenceWidth, cssHeight * ratio / kReferenceHeight, 1.0});
    // Below half the reference the interface's text gets too small to read.
    const double kept = std::max(scale, 0.5);
    options.screenWidth = static_cast<int>(std::lround(kReferenceWidth * kept));
    options.screenHeight = static_cast<int>(std::lround(kReferenceHeight * kept));
}

bool StartInPage(std::unique_ptr<Game> game, std::string* error) {
    Page& page = ThePage();
    const ty::Screen& screen = game->world().screen();
    WindowOptions window;
    window.logicalWidth = screen.width;
    window.logicalHeight = screen.height;
    window.windowWidth = screen.width / 2;
    window.windowHeight = screen.height / 2;
    window.resizable = true;  // the canvas follows the page's layout
    page.session = PlaySession::Create(*game, window, error);
    if (!page.session) return false;
    page.game = std::move(game);
    return true;
}

}  // namespace Orvane::Toppleyard::app

namespace {

using Orvane::Toppleyard::app::ThePage;

const char* Answer(const nlohmann::ordered_json& json) {
    ThePage().answer = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ThePage().answer.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int toppleyard_frame(double milliseconds) {
    auto& session = Orvane::Toppleyard::app::ThePage().session;
    if (!session) return 0;
    session->RunOneFrame(milliseconds / 1000.0);
    return 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_state() {
    auto& game = ThePage().game;
    if (!game) return Answer(nullptr);
    return Answer(Orvane::Toppleyard::StateDump(*game));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_run(const char* script) {
    auto& game = ThePage().game;
    if (!game) return Answer(nullptr);
    std::ostringstream output;
    Orvane::Toppleyard::ScenarioRunner runner(*game, output);
    // The script's frames are the game's alone; the page draws its next animation frame.
    auto draw = std::exchange(game->world().render, nullptr);
    const auto result = runner.RunText(script);
    game->world().render = std::move(draw);
    nlohmann::ordered_json answer = {{"ok", result.ok()}};
    if (!result) {
        answer["line"] = result.error().line;
        answer["message"] = result.error().message;
    }
    answer["output"] = output.str();
    return Answer(answer);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* toppleyard_control(const char* path) {
    auto& game = ThePage().game;
    ty::ui::Element* control = game ? ty::ui::FindControl(game->world(), path) : nullptr;
    if (!control) return Answer(nullptr);
    const ty::ui::Rect rect = control->ScreenRect();
    return Answer({{"x", rect.x},
                   {"y", rect.y},
                   {"w", rect.w},
                   {"h", rect.h},
                   {"visible", ty::ui::IsVisible(*control)},
                   {"interactable", ty::ui::IsInteractable(*control)}});
}
