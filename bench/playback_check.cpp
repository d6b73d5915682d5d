// "Will it fall?" against play, in one run, on the demo's track (219 dominoes,
// every tool) and on a straight run of 10,000: how long the check takes on its
// thread while the game runs its frames, how long playing the same track
// takes (the game's own world, headless, frame after frame; in the window it
// takes the simulated time), and the game's frame time while the check runs
// compared with none; then the same check in frame slices, as the browser
// runs it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "board/DominoPlacer.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "playback/FallCheck.h"
#include "stage/SceneController.h"

namespace {

using namespace Orvane::Toppleyard;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Range 0: the demo's track; otherwise a straight run of that many, centred
// on the board's origin.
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

struct FrameTimes {
    double mean = 0, longest = 0;
    int frames = 0;
    void Add(double s) {
        mean += s;
        longest = std::max(longest, s);
        ++frames;
    }
    double MeanMs() const { return frames > 0 ? 1000 * mean / frames : 0; }
};

void BM_CheckVsPlay(benchmark::State& state) {
    DominoLayout layout;
    if (!TrackFor(state.range(0), layout)) {
        state.SkipWithError("the demo's track could not be read");
        return;
    }
    const ty::TempFolder folder("toppleyard-bench");
    FrameTimes idle, during, sliced;
    double slicedWall = 0, checkWall = 0, startWall = 0, playWall = 0, simulated = 0,
           verdictSeconds = 0;
    int32_t fallen = 0, toppled = 0, dominoes = 0;
    for ([[maybe_unused]] auto _ : state) {
        GameOptions go;
        go.dataFolder = folder.path();
        go.synthesizeSounds = false;
        go.echoLog = false;
        go.randomSeed = 1;
        go.checkWork = ty::WorkMode::Thread;
        Game game(go);
        game.Frame(kFrame);
        PlaceTrackOnBoard(game, layout);
        game.Frame(kFrame);
        auto* check = game.world().FindObjectOfType<FallCheck>(true);
        if (!check) {
            state.SkipWithError("the scene has no check");
            break;
        }
        dominoes = game.controller().placer->GetDominoCount();
        for (int i = 0; i < 120; ++i) {
            const auto t0 = Clock::now();
            game.Frame(kFrame);
            idle.Add(Seconds(t0));
        }
        // The press: the board is copied in the frame it is pressed.
        const auto start = Clock::now();
        check->StartCheck();
        startWall = Seconds(start);
        while (check->running()) {
            const auto t0 = Clock::now();
            game.Frame(kFrame);
            during.Add(Seconds(t0));
        }
        checkWall = Seconds(start);
        fallen = check->fallen();
        if (check->result()) verdictSeconds = check->result()->lastToppleSeconds;

        // As in the browser: a slice of steps in every frame.
        check->workMode = ty::WorkMode::FrameSlices;
        const auto sliceStart = Clock::now();
        check->StartCheck();
        while (check->running()) {
            const auto t0 = Clock::now();
            game.Frame(kFrame);
            sliced.Add(Seconds(t0));
        }
        slicedWall = Seconds(sliceStart);

        const ChainReport played = RunChain(game, ChainOptions{});
        playWall = played.wallSeconds;
        simulated = played.simulatedSeconds;
        toppled = played.toppled;
    }
    state.counters["dominoes"] = dominoes;
    state.counters["check_fallen"] = fallen;
    state.counters["play_toppled"] = toppled;
    state.counters["check_s"] = checkWall;
    state.counters["check_start_ms"] = 1000 * startWall;
    state.counters["play_headless_s"] = playWall;
    state.counters["play_sim_s"] = simulated;
    state.counters["check_verdict_s"] = verdictSeconds;
    state.counters["frame_ms_idle"] = idle.MeanMs();
    state.counters["frame_ms_idle_max"] = 1000 * idle.longest;
    state.counters["frame_ms_check"] = during.MeanMs();
    state.counters["frame_ms_check_max"] = 1000 * during.longest;
    state.counters["sliced_check_s"] = slicedWall;
    state.counters["sliced_frames"] = sliced.frames;
    state.counters["frame_ms_sliced"] = sliced.MeanMs();
    state.counters["frame_ms_sliced_max"] = 1000 * sliced.longest;
}
BENCHMARK(BM_CheckVsPlay)->Arg(0)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
