// Straight chains of standing dominoes toppled end to end at the engine's 1/240 s step, with
// the game's switch-on (every domino from kinematic to dynamic at once) and freezing of
// dominoes at rest. Reports the real-time factor and the cost per simulated second.

#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/scene/DominoRig.h"

namespace {

using ty::testing::DominoRig;

void BM_PhysicsChainTopple(benchmark::State& state) {
    const int count = int(state.range(0));
    double simulated = 0, wall = 0, switchOn = 0;
    int maxActive = 0;
    double awakeSum = 0;
    long steps = 0;
    bool allToppled = false;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        DominoRig rig;
        // Centred on the origin, so the far end stays where floats are fine-grained.
        rig.Place(ty::testing::StraightRun(count, 0.019f, {0, 0, -0.0095f * float(count)}));
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        rig.EnablePhysics();
        auto t1 = std::chrono::steady_clock::now();
        rig.World().Step(1.0f / 240.0f);
        rig.Knock(0);
        while (rig.ToppledCount() < size_t(count) && rig.Time() < 0.05f * float(count) + 5) {
            rig.Step();
            maxActive = std::max(maxActive, rig.World().ActiveBodyCount());
            awakeSum += rig.World().ActiveBodyCount();
            ++steps;
        }
        auto t2 = std::chrono::steady_clock::now();
        allToppled = rig.ToppledCount() == size_t(count);
        simulated = rig.Time();
        switchOn = std::chrono::duration<double>(t1 - t0).count();
        wall = std::chrono::duration<double>(t2 - t0).count();
    }
    state.counters["all_toppled"] = allToppled ? 1 : 0;
    state.counters["simulated_s"] = simulated;
    state.counters["realtime_x"] = simulated / wall;
    state.counters["ms_per_sim_s"] = 1000.0 * wall / simulated;
    state.counters["switch_on_ms"] = 1000.0 * switchOn;
    state.counters["max_awake"] = maxActive;
    state.counters["mean_awake"] = steps ? awakeSum / double(steps) : 0;
}
BENCHMARK(BM_PhysicsChainTopple)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
