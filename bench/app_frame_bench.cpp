// Frame time of what the player sees: SceneView (world to render scene) + renderer +
// interface, offscreen at 1080x1920, on a placed board with 100, 1,000 and 10,000
// standing dominoes. The world is not stepped, so the figure is the drawing alone.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "app/GameView.h"
#include "app/OffscreenContext.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "platform/Files.h"
#include "platform/Object.h"

namespace {

struct AppBenchContext {
    Orvane::Toppleyard::app::OffscreenContext context;  // first: it outlives what is made in it
    std::unique_ptr<Orvane::Toppleyard::app::GameView> view;
    std::string error = context.error();

    AppBenchContext() {
        if (!context.ok()) return;
        view =
            Orvane::Toppleyard::app::GameView::Create(1080, 1920, Orvane::Toppleyard::LivingRoom(),
                                                      Orvane::Toppleyard::kDominoBodySize, &error);
    }
    static AppBenchContext& Get() {
        static AppBenchContext context;
        return context;
    }
};

// A placed board with count dominoes standing in rows, as a track lays them.
std::unique_ptr<Orvane::Toppleyard::Game> BoardWith(int count, const std::string& folder) {
    Orvane::Toppleyard::GameOptions options;
    options.dataFolder = folder;
    options.synthesizeSounds = false;
    options.echoLog = false;
    options.randomSeed = 1;
    auto game = std::make_unique<Orvane::Toppleyard::Game>(options);
    std::ostringstream out;
    Orvane::Toppleyard::ScenarioRunner runner(*game, out);
    (void)runner.RunText(
        "camera 0 1.35 -1.2 0 0 0.4\nuntil panels.placeScene == true 10\nwait 0.5\n"
        "press placeScene/placeSceneBtn\nwait 1\n");
    ty::Object* board = game->content().board;
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 1; i < count; ++i) {
        const int column = i % perRow - perRow / 2, row = i / perRow;
        const float x = 0.03f * static_cast<float>(column);
        const float z = 0.024f * static_cast<float>(row) - 0.3f;
        game->world().Instantiate(game->content().domino, board, board->TransformPoint({x, 0, z}),
                                  board->rotation());
    }
    game->Frame(1.0f / 60);
    return game;
}

void BM_AppFrame(benchmark::State& state) {
    auto& ctx = AppBenchContext::Get();
    if (!ctx.view) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    const ty::TempFolder folder("ty-app-bench");
    auto game = BoardWith(static_cast<int>(state.range(0)), folder.path());
    for ([[maybe_unused]] auto _ : state) {
        ctx.view->Render(*game);
        glFinish();
    }
    state.counters["dominoes"] = static_cast<double>(ctx.view->lastScene().dominoes.size());
}
BENCHMARK(BM_AppFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// The interface alone (UiDrawer: its draw list and ImGui's draw, through glFinish) over the
// placed board, with the save dialog open on a name (`range(0)` 1: of Japanese characters and
// an emoji; 0: of Latin letters).
void BM_InterfaceFrame(benchmark::State& state) {
    auto& ctx = AppBenchContext::Get();
    if (!ctx.view) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    std::string error;
    auto ui = Orvane::Toppleyard::app::UiDrawer::Create(&error);
    Orvane::Toppleyard::app::RenderTarget target(1080, 1920, 0);
    const ty::TempFolder folder("ty-ui-bench");
    auto game = BoardWith(1, folder.path());
    const bool cjk = state.range(0) == 1;
    std::ostringstream out;
    Orvane::Toppleyard::ScenarioRunner runner(*game, out);
    (void)runner.RunText(
        std::string("press topBar/saveBtn\nframes 2\ntype \"saveDialog/saveInput\" ") +
        (cjk ? "名前😀 トラック 二" : "Kitchen track 2") + "\nframes 2\n");
    for ([[maybe_unused]] auto _ : state) {
        ui->Draw(game->world(), target.ResolvedFramebuffer(), 1080, 1920);
        glFinish();
    }
    state.SetLabel(cjk ? "Japanese name" : "Latin name");
}
BENCHMARK(BM_InterfaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
