// Undo and redo on a 10,000-domino board (every object respawned from the
// pool), and the per-frame cost of an open straight tool on a small and a
// large board.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "board/DominoPlacer.h"
#include "harness/Game.h"
#include "harness/Scenario.h"
#include "platform/Files.h"
#include "stage/SceneController.h"
#include "tools/DominoPatterns.h"
#include "tools/SplinePlacer.h"
#include "tools/SplineTemplates.h"
#include "tools/ToolManager.h"

namespace {

using namespace Orvane::Toppleyard;

// A game with its board set down and a straight track of `dominoes`.
struct BenchGame {
    explicit BenchGame(int dominoes) {
        GameOptions o;
        o.dataFolder = folder.path();
        o.synthesizeSounds = false;
        o.echoLog = false;
        o.randomSeed = 3;
        game = std::make_unique<Game>(o);
        std::ostringstream out;
        ScenarioRunner runner(*game, out);
        (void)runner.RunText(R"(
            camera 0 1.35 -1.2 0 0 0.4
            until panels.placeScene == true 15
            press placeScene/placeSceneBtn
            wait 1
        )");
        board = game->controller().placer;
        // All but the last edit at once, shown instantly; the last one as an
        // edit, so that there is something to undo.
        const auto line = game->controller().patterns->GetLine(dominoes - 11);
        board->currentLayout.Add(std::vector<Domino>(line));
        board->FinishMovingScene();
        board->ConfirmSpline(game->controller().templates->straight1);
        for (int i = 0; i < 60; ++i) game->Frame(1.0f / 60);
    }
    ty::TempFolder folder{"toppleyard-bench"};  // outlives the game
    std::unique_ptr<Game> game;
    DominoPlacer* board = nullptr;
};

double Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_UndoRedo10000(benchmark::State& state) {
    BenchGame g(10'000);
    if (g.board->GetDominoCount() != 10'000 || g.board->undoStack.empty()) {
        state.SkipWithError("the board was not built");
        return;
    }
    double undoMax = 0, redoMax = 0, undoSum = 0, redoSum = 0;
    int n = 0;
    for ([[maybe_unused]] auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.board->Undo();
        auto t1 = std::chrono::steady_clock::now();
        g.board->Redo();
        auto t2 = std::chrono::steady_clock::now();
        undoMax = std::max(undoMax, Millis(t1 - t0));
        redoMax = std::max(redoMax, Millis(t2 - t1));
        undoSum += Millis(t1 - t0);
        redoSum += Millis(t2 - t1);
        ++n;
        state.PauseTiming();
        g.game->Frame(1.0f / 60);
        state.ResumeTiming();
    }
    if (g.board->dominoObjects.size() != 10'000u) state.SkipWithError("objects lost");
    state.counters["undo_ms_mean"] = undoSum / n;
    state.counters["redo_ms_mean"] = redoSum / n;
    state.counters["undo_ms_max"] = undoMax;
    state.counters["redo_ms_max"] = redoMax;
}
BENCHMARK(BM_UndoRedo10000)->Unit(benchmark::kMillisecond)->Iterations(30);

// One frame with the straight tool open: the tool's own update (clear and
// redraw the preview from the pool), and the whole frame.
void BM_StraightToolFrame(benchmark::State& state) {
    BenchGame g(static_cast<int>(state.range(0)));
    g.game->controller().tool->SetMode(ToolMode::STRAIGHT);
    for (int i = 0; i < 5; ++i) g.game->Frame(1.0f / 60);
    auto* placer = g.board->tempCurve
                       ? g.board->tempCurve->GetComponentInChildren<SplinePlacer>(true)
                       : nullptr;
    if (!placer || placer->previewCount() != 10) {
        state.SkipWithError("no straight tool preview");
        return;
    }
    double frameSum = 0;
    int frames = 0;
    for ([[maybe_unused]] auto _ : state) {
        placer->Update();
        state.PauseTiming();
        auto t0 = std::chrono::steady_clock::now();
        g.game->Frame(1.0f / 60);
        frameSum += Millis(std::chrono::steady_clock::now() - t0);
        ++frames;
        state.ResumeTiming();
    }
    state.counters["whole_frame_ms"] = frameSum / frames;
    state.counters["dominoes"] = g.board->GetDominoCount();
}
BENCHMARK(BM_StraightToolFrame)
    ->Arg(10)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace
