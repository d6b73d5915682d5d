// Cost of the per-frame curve sampling of the building tools' previews: a curve
// of about 2 m laid out at the domino spacing of 0.019 m (about 105 samples).

#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/spline/SplinePresets.h"
#include "platform/spline/TubeMesh.h"

namespace ty {
namespace {

constexpr float kSpacing = 0.019f;

// The layout of samples the pattern generator asks for: n = ceil(L / d)
// positions, evenly spaced by arc length, each travelled from the start.
float SampleAtSpacing(const SplineCurve& curve) {
    float sum = 0;
    const auto length = static_cast<float>(curve.Length());
    const int n = static_cast<int>(std::ceil(length / kSpacing));
    for (int b = 1; b < n; ++b) {
        float t = length * (static_cast<float>(b) / static_cast<float>(n - 1));
        SplineSample s = curve.Evaluate(curve.Travel(0, t));
        sum += s.position.x + s.rotation.w;
    }
    return sum;
}

// A quarter arc of 2 m length (radius 4 / pi).
SplineCurve TwoMetreArc() {
    return MakeArc(4.0f / kPi, 90, true);
}

void BM_SampleTwoMetreArc(benchmark::State& state) {
    SplineCurve curve = TwoMetreArc();
    curve.Rebuild();
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(SampleAtSpacing(curve));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(curve.Length() / kSpacing));
}
BENCHMARK(BM_SampleTwoMetreArc);

// The custom curve editor: a node moves every frame, so the curve rebuilds
// before it is sampled.
void BM_EditAndSampleTwoMetreCurve(benchmark::State& state) {
    SplineCurve curve = MakeEditableCurve({0.3f, 0, 0.8f}, {1.2f, 0, 1.4f});
    float wobble = 0;
    for ([[maybe_unused]] auto _ : state) {
        wobble = wobble > 0.1f ? 0 : wobble + 0.001f;
        curve.SetPointPosition(kEditableEndIndex, {1.2f + wobble, 0, 1.4f});
        benchmark::DoNotOptimize(SampleAtSpacing(curve));
    }
}
BENCHMARK(BM_EditAndSampleTwoMetreCurve);

void BM_RebuildTwoMetreCurve(benchmark::State& state) {
    SplineCurve curve = TwoMetreArc();
    for ([[maybe_unused]] auto _ : state) {
        curve.Rebuild();
        benchmark::DoNotOptimize(curve.Length());
    }
}
BENCHMARK(BM_RebuildTwoMetreCurve);

void BM_BuildTubeTwoMetreCurve(benchmark::State& state) {
    SplineCurve curve = MakeEditableCurve({0.3f, 0, 0.8f}, {1.2f, 0, 1.4f});
    const int segments = TubeSegmentsFor(curve, 50);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(BuildTube(curve, 0.005f, 8, segments));
}
BENCHMARK(BM_BuildTubeTwoMetreCurve);

}  // namespace
}  // namespace ty

namespace ty {
namespace {

// The two halves of one sample, to see where the time goes.
void BM_TravelOnly(benchmark::State& state) {
    SplineCurve curve = TwoMetreArc();
    float d = 0;
    for ([[maybe_unused]] auto _ : state) {
        d = d > 1.99f ? 0 : d + kSpacing;
        benchmark::DoNotOptimize(curve.Travel(0, d));
    }
}
BENCHMARK(BM_TravelOnly);

void BM_EvaluateOnly(benchmark::State& state) {
    SplineCurve curve = TwoMetreArc();
    double p = 0;
    for ([[maybe_unused]] auto _ : state) {
        p = p > 0.99 ? 0 : p + 0.0095;
        benchmark::DoNotOptimize(curve.Evaluate(p));
    }
}
BENCHMARK(BM_EvaluateOnly);

}  // namespace
}  // namespace ty
