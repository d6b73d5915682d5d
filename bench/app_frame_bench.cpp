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
