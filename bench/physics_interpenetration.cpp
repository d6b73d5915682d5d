// Sorting out the dominoes that start inside one another: 300,000 piled at one spot, the
// same count laid as a field standing clear, and as a tower stacked face to face. Time and
// the pairs of boxes looked at per box.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/Interpenetration.h"

namespace {

constexpr ty::Vec3 kHalf{0.012f, 0.024f, 0.00375f};

ty::PlacedBox Standing(ty::Vec3 at) {
    return {{at + ty::Vec3{0, kHalf.y, 0}, ty::Quat::Identity()}, kHalf};
}

std::vector<ty::PlacedBox> Boxes(int shape, int count) {
    std::vector<ty::PlacedBox> boxes;
    boxes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (shape == 0) boxes.push_back(Standing({0, 0, 0}));
        if (shape == 1)
            boxes.push_back(Standing({0.03f * float(i % 550), 0, 0.019f * float(i / 550)}));
        if (shape == 2) boxes.push_back(Standing({0, 2 * kHalf.y * float(i), 0}));
    }
    return boxes;
}

void BM_SortInterpenetratingBoxes(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::vector<ty::PlacedBox> boxes = Boxes(shape, count);
    ty::InterpenetrationSort sort;
    for ([[maybe_unused]] auto _ : state) {
        sort = ty::SortInterpenetratingBoxes(boxes, 0.001f);
        benchmark::DoNotOptimize(sort.insideCount);
    }
    state.SetLabel(shape == 0 ? "at one spot" : (shape == 1 ? "field" : "tower"));
    state.counters["inside"] = sort.insideCount;
    state.counters["left_out"] = sort.leftOutCount;
    state.counters["pairs_per_box"] = double(sort.pairsMet) / count;
}
BENCHMARK(BM_SortInterpenetratingBoxes)
    ->Args({0, 300000})
    ->Args({1, 300000})
    ->Args({2, 300000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
