// Wave speed of a straight run against the rigid-domino model with friction between dominoes
// (van Leeuwen, Am. J. Phys. 78, 721, 2010) for 48 x 7.5 mm dominoes at 19 mm spacing.

#include <benchmark/benchmark.h>

#include <cmath>

#include "tests/scene/DominoRig.h"

namespace {

using ty::testing::DominoRig;

void BM_PhysicsWaveSpeedVsModel(benchmark::State& state) {
    const float mu = float(state.range(0)) / 100.0f;
    const float model = mu < 0.15f ? 1.128f : (mu < 0.25f ? 0.989f : 0.877f);
    float speed = 0;
    for ([[maybe_unused]] auto _ : state) {
        DominoRig rig(ty::testing::WithPairFriction(mu));
        rig.Place(ty::testing::StraightRun(150));
        rig.EnablePhysics();
        rig.World().Step(1.0f / 240.0f);
        rig.Knock(0);
        rig.RunUntilAllToppled(10.0f);
        speed = rig.WaveSpeed(30);
    }
    state.counters["mu"] = mu;
    state.counters["speed_m_s"] = speed;
    state.counters["model_m_s"] = model;
    state.counters["error_pct"] = 100.0f * (speed - model) / model;
}
BENCHMARK(BM_PhysicsWaveSpeedVsModel)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
