// Writing and reading the layout text of a long track.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "model/LayoutText.h"

namespace {

using namespace Orvane::Toppleyard;

// A winding track: one domino every 0.019 m, the heading swinging left and right
// through wide and tight bends, colours mixed as a user builds them.
DominoLayout CurvyTrack(size_t count) {
    DominoLayout doc;
    doc.layout.reserve(count);
    Vec3 position;
    float heading = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i);
        // The sines are turns added per domino, not headings: the wide swing repeats about every
        // 483 dominoes (2 pi / 0.013), the tight one about every 88.
        heading += 2.5f * std::sin(t * 0.013f) + 1.1f * std::sin(t * 0.071f);
        Quat rotation = ty::AngleAxis(heading, Vec3::Up());
        // Steps along the heading just turned to, so each domino faces away from the one before;
        // the first stands one step from the origin.
        position += ty::Rotate(rotation, Vec3{0, 0, 0.019f});
        Domino d;
        d.cI = static_cast<int32_t>(i % 12);
        // The colour index changes with each domino, the mode only every 250: domino 760 gets
        // index 4 and mode 0 again.
        d.cM = static_cast<ColorMode>((i / 250) % 3);
        d.p = position;
        d.r = rotation;
        d.isPlaced = true;
        doc.layout.push_back(d);
    }
    return doc;
}

constexpr size_t kDominoes = 10'000;

void BM_WriteLayoutText(benchmark::State& state) {
    const DominoLayout doc = CurvyTrack(kDominoes);
    size_t bytes = 0;
    for ([[maybe_unused]] auto _ : state) {
        // The string is built and freed inside the loop, so its allocation is part of the measured
        // time.
        std::string text = WriteLayoutText(doc).value();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["dominoes"] = static_cast<double>(kDominoes);
    state.counters["text_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteLayoutText)->Unit(benchmark::kMillisecond);

void BM_ReadLayoutText(benchmark::State& state) {
    // Written once outside the loop, so that only reading is timed.
    const std::string text = WriteLayoutText(CurvyTrack(kDominoes)).value();
    for ([[maybe_unused]] auto _ : state) {
        auto read = ReadLayoutText(text);
        // A failed read or a wrong count ends the loop, since its time would not be that of the
        // whole track.
        if (!read || read.value().layout.size() != kDominoes) {
            state.SkipWithError(read ? "" : read.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(read.value().layout.data());
    }
    state.counters["dominoes"] = static_cast<double>(kDominoes);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    // Bytes over all passes, from which the library derives the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLayoutText)->Unit(benchmark::kMillisecond);

}  // namespace
