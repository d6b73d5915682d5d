// The chain through the whole game: `toppleyard simulate` on generated straight
// tracks, the move of a long track back into place, and the wave speed of a
// straight run at three frictions against the rigid-domino model (van Leeuwen,
// Am. J. Phys. 78, 721, 2010).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "board/DominoPlacer.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "stage/SceneController.h"

namespace {

using namespace Orvane::Toppleyard;

// Writes a straight track of `count` into the folder; empty when it could not.
std::string WriteTrack(const ty::TempFolder& folder, int count) {
    std::string path = folder.File("straight-" + std::to_string(count) + ".scene");
    // Centred on the board's origin, as the physics benchmark's chain: 190 m
    // from the origin a float resolves only 15 um, and the contacts get noisy.
    const float start = -0.5f * 0.019f * static_cast<float>(count);
    if (!ty::WriteFileAtomic(path, WriteLayoutText(StraightTrack(count, 0.019f, start)).value())
             .ok())
        return {};
    return path;
}

// Runs `simulate` on the file once per iteration; the last run's report, or a
// skipped benchmark when the file could not be simulated.
std::optional<ChainReport> SimulateEachIteration(benchmark::State& state, const std::string& path,
                                                 const ChainOptions& options,
                                                 const std::function<void()>& beforeRun = {}) {
    std::optional<ChainReport> report;
    for ([[maybe_unused]] auto _ : state) {
        if (beforeRun) beforeRun();
        auto sim = SimulateTrackFile(path, options);
        if (!sim.ok) {
            state.SkipWithError(sim.error.c_str());
            return std::nullopt;
        }
        report = sim.report;
    }
    return report;
}

// The simulate command's own path: read the file, build the game, knock, run.
void BM_SimulateStraightTrack(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ty::TempFolder folder("toppleyard-bench");
    const std::string path = WriteTrack(folder, count);
    if (path.empty()) {
        state.SkipWithError("the track could not be written");
        return;
    }
    const auto run = SimulateEachIteration(state, path, ChainOptions{});
    if (!run) return;
    const ChainReport& report = *run;
    state.counters["dominoes"] = report.dominoes;
    state.counters["toppled"] = report.toppled;
    state.counters["sim_s"] = report.simulatedSeconds;
    state.counters["wall_s"] = report.wallSeconds;
    state.counters["realtime_x"] = report.realTimeFactor;
    state.counters["wall_ms_per_sim_s"] = 1000.0 * report.wallSeconds / report.simulatedSeconds;
    state.counters["wave_m_s"] = report.waveSpeed;
    state.counters["longest_frame_ms"] = 1000.0 * report.longestFrameSeconds;
}
BENCHMARK(BM_SimulateStraightTrack)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

// A hostile track: dominoes standing at one spot (2,000 make a 170 KB file, 300,000 a 26 MB
// one), each inside every other, through the simulate command's path. Time, the heap's peak
// above what it held before (while the copy runs), the most contact pairs and moving bodies
// of a step, and the dominoes left out of the fall.
void BM_SimulateDominoesAtOneSpot(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const ty::TempFolder folder("toppleyard-bench");
    const std::string path = folder.File("one-spot.scene");
    DominoLayout pile;
    pile.layout.assign(static_cast<std::size_t>(count), StraightTrack(1).layout[0]);
    if (!ty::WriteFileAtomic(path, WriteLayoutText(pile).value()).ok()) {
        state.SkipWithError("the track could not be written");
        return;
    }
    std::size_t heapBefore = 0, heapPeak = 0;
    ChainOptions options;
    options.progress = [&heapPeak](int32_t, int32_t) {
        heapPeak = std::max(heapPeak, static_cast<std::size_t>(::mallinfo2().uordblks));
    };
    const auto run = SimulateEachIteration(state, path, options, [&] {
        heapBefore = ::mallinfo2().uordblks;
        heapPeak = heapBefore;
    });
    if (!run) return;
    const ChainReport& report = *run;
    state.counters["dominoes"] = report.dominoes;
    state.counters["overlapping"] = report.overlapping;
    state.counters["left_out"] = report.leftOut;
    state.counters["most_contact_pairs"] = report.mostContactPairs;
    state.counters["most_active_bodies"] = report.mostActiveBodies;
    state.counters["sim_s"] = report.simulatedSeconds;
    state.counters["wall_s"] = report.wallSeconds;
    state.counters["heap_peak_mb"] = static_cast<double>(heapPeak - heapBefore) / (1 << 20);
    state.counters["longest_frame_ms"] = 1000.0 * report.longestFrameSeconds;
}
BENCHMARK(BM_SimulateDominoesAtOneSpot)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(300000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A fallen track of 10,000 sent home by the stop path: frames until the time
// scale is back and the longest of them.
void BM_MoveIntoPlace10000(benchmark::State& state) {
    double frames = 0, longest = 0, wall = 0;
    for ([[maybe_unused]] auto _ : state) {
        const ty::TempFolder folder("ty-bench");
        if (folder.path().empty()) {
            state.SkipWithError("no temporary folder");
            break;
        }
        {
            GameOptions go;
            go.dataFolder = folder.path();
            go.synthesizeSounds = false;
            go.echoLog = false;
            go.randomSeed = 1;
            Game game(go);
            game.Frame(1.0f / 60);
            PlaceTrackOnBoard(game, StraightTrack(10000, 0.019f, -95.0f));
            game.Frame(1.0f / 60);
            ChainOptions co;
            co.maxSimulatedSeconds = 5;  // part of the track down is enough to move home
            RunChain(game, co);
            DominoPlacer* board = game.controller().placer;
            board->ResetDominoes(false, 1.0f);
            using Clock = std::chrono::steady_clock;
            const auto start = Clock::now();
            int n = 0;
            // Until the move has restored the scene (it pauses it while it runs).
            do {
                const auto t0 = Clock::now();
                game.Frame(1.0f / 60);
                longest =
                    std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
                ++n;
            } while ((game.controller().scenePaused || board->toppledCount != 0) && n < 100000);
            wall = std::chrono::duration<double>(Clock::now() - start).count();
            frames = n;
        }
    }
    state.counters["frames"] = frames;
    state.counters["longest_frame_ms"] = 1000 * longest;
    state.counters["wall_s"] = wall;
}
BENCHMARK(BM_MoveIntoPlace10000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_GameWaveSpeedVsModel(benchmark::State& state) {
    const float mu = static_cast<float>(state.range(0)) / 100.0f;
    const double model = mu < 0.15f ? 1.128 : (mu < 0.25f ? 0.989 : 0.877);
    double speed = 0;
    for ([[maybe_unused]] auto _ : state) {
        ChainOptions co;
        co.pairFriction = mu;
        auto sim = SimulateLayout(StraightTrack(150), co);
        speed = sim.report.waveSpeed;
    }
    state.counters["mu"] = mu;
    state.counters["speed_m_s"] = speed;
    state.counters["model_m_s"] = model;
    state.counters["error_pct"] = 100.0 * (speed - model) / model;
}
BENCHMARK(BM_GameWaveSpeedVsModel)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A 1k straight run placed `z` metres down the room (the argument in metres): its CPU, the
// most moving bodies and pairs in a step and the wave's speed, which should all be those of
// the run at the origin.
void BM_SimulateFarFromTheOrigin(benchmark::State& state) {
    const float z = static_cast<float>(state.range(0));
    ChainReport report;
    double cpu = 0;
    for ([[maybe_unused]] auto _ : state) {
        const std::clock_t start = std::clock();
        auto sim = SimulateLayout(StraightTrack(1000, 0.019f, z), ChainOptions{});
        cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        if (!sim.ok) {
            state.SkipWithError(sim.error.c_str());
            return;
        }
        report = sim.report;
    }
    state.counters["z_m"] = z;
    state.counters["cpu_s"] = cpu;
    state.counters["toppled"] = report.toppled;
    state.counters["most_awake"] = report.mostActiveBodies;
    state.counters["most_pairs"] = report.mostContactPairs;
    state.counters["wave_m_s"] = report.waveSpeed;
}
BENCHMARK(BM_SimulateFarFromTheOrigin)
    ->Arg(0)
    ->Arg(200)
    ->Arg(900)
    ->Arg(1800)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The whole fall of a straight line of `count` (1.9 km at 100k) against that of the compact
// serpentine field of as many, in CPU per simulated second: the line's front runs far from
// the origin, the field's never does. The aim: the line within 1.1x the field.
void BM_StraightLineAgainstField(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    double perSecond[2] = {0, 0};
    for ([[maybe_unused]] auto _ : state) {
        const DominoLayout layouts[2] = {StraightTrack(count), SerpentineTrack(count)};
        for (int i = 0; i < 2; ++i) {
            const std::clock_t start = std::clock();
            auto sim = SimulateLayout(layouts[i], ChainOptions{});
            const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            if (!sim.ok || !(sim.report.simulatedSeconds > 0)) {
                state.SkipWithError("the fall was not simulated");
                return;
            }
            perSecond[i] = 1000.0 * cpu / sim.report.simulatedSeconds;
        }
    }
    state.counters["line_cpu_ms_per_sim_s"] = perSecond[0];
    state.counters["field_cpu_ms_per_sim_s"] = perSecond[1];
    state.counters["line_over_field"] = perSecond[0] / perSecond[1];
    state.counters["aim"] = 1.1;
}
BENCHMARK(BM_StraightLineAgainstField)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
