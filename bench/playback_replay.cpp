// The instant replay's recording: what play keeps of a fall (FallRecording) on the demo's
// track and on a straight run of 10,000, played through the game to its end and left to
// settle. Bytes by the recording's own costs and as allocated, with the moving steps and
// the poses kept that they come from.

#include <benchmark/benchmark.h>

#include <string>

#include "board/DominoPlacer.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "playback/FallRecording.h"
#include "stage/SceneController.h"

namespace {

using namespace Orvane::Toppleyard;

// Range 0: the demo's track; otherwise a straight run of that many, centred on the board.
bool TrackFor(int64_t arg, DominoLayout& layout) {
    if (arg == 0) {
        auto text = ty::ReadTextFile(std::string(TOPPLEYARD_BENCH_DATA) + "/demo-track.scene");
        if (!text) return false;
        auto read = ReadLayoutText(text.value());
        if (!read) return false;
        layout = std::move(read).value();
        return true;
    }
    const auto count = static_cast<int32_t>(arg);
    layout = StraightTrack(count, 0.019f, -0.5f * 0.019f * static_cast<float>(count));
    return true;
}

void BM_ReplayRecording(benchmark::State& state) {
    DominoLayout layout;
    if (!TrackFor(state.range(0), layout)) {
        state.SkipWithError("the demo's track could not be read");
        return;
    }
    const ty::TempFolder folder("toppleyard-bench");
    double bytes = 0, allocated = 0, movingSteps = 0, moves = 0, seconds = 0, full = 0;
    int32_t dominoes = 0, toppled = 0;
    for ([[maybe_unused]] auto _ : state) {
        GameOptions go;
        go.dataFolder = folder.path();
        go.synthesizeSounds = false;
        go.echoLog = false;
        go.randomSeed = 1;
        Game game(go);
        game.Frame(1.0f / 60);
        PlaceTrackOnBoard(game, layout);
        game.Frame(1.0f / 60);
        const ChainReport played = RunChain(game, ChainOptions{});
        // The last dominoes settle after the last topple.
        for (int i = 0; i < 4 * 60; ++i) game.Frame(1.0f / 60);
        const FallRecording& r = game.controller().placer->FallRecord();
        dominoes = played.dominoes;
        toppled = played.toppled;
        bytes = static_cast<double>(r.bytes());
        allocated = static_cast<double>(r.allocatedBytes());
        movingSteps = static_cast<double>(r.movingSteps());
        moves = static_cast<double>(r.moves());
        seconds = r.lengthSeconds();
        full = r.full() ? 1 : 0;
    }
    state.counters["dominoes"] = dominoes;
    state.counters["toppled"] = toppled;
    state.counters["fall_s"] = seconds;
    state.counters["bytes"] = bytes;
    state.counters["allocated_bytes"] = allocated;
    state.counters["moving_steps"] = movingSteps;
    state.counters["poses_kept"] = moves;
    state.counters["poses_per_moving_step"] = movingSteps > 0 ? moves / movingSteps : 0;
    state.counters["bytes_per_moving_step"] = movingSteps > 0 ? bytes / movingSteps : 0;
    state.counters["full"] = full;
}
BENCHMARK(BM_ReplayRecording)->Arg(0)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
