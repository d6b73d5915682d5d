// The floats of a 10,000-domino layout (seven each: position and rotation) written
// and read by platform/FloatText.h, which the web build uses, against the standard
// library's to_chars and from_chars, which the desktop build uses.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/FloatText.h"
#include "platform/Math.h"

namespace {

constexpr int kDominoes = 10'000;

// The positions and rotations of a winding track, as a layout holds them.
std::vector<float> TrackFloats() {
    std::vector<float> floats;
    floats.reserve(kDominoes * 7);
    ty::Vec3 position;
    float heading = 0;
    for (int i = 0; i < kDominoes; ++i) {
        const float t = static_cast<float>(i);
        heading += 2.5f * std::sin(t * 0.013f) + 1.1f * std::sin(t * 0.071f);
        const ty::Quat rotation = ty::AngleAxis(heading, ty::Vec3::Up());
        position += ty::Rotate(rotation, ty::Vec3{0, 0, 0.019f});
        floats.insert(floats.end(), {position.x, position.y, position.z, rotation.x, rotation.y,
                                     rotation.z, rotation.w});
    }
    return floats;
}

// The floats as the layout text has them, one after another with a comma between.
std::string TrackText(const std::vector<float>& floats) {
    std::string text;
    char buffer[32];
    for (float f : floats) {
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, f).ptr);
        text += ',';
    }
    return text;
}

template <typename Write>
void WriteAll(benchmark::State& state, Write write) {
    const std::vector<float> floats = TrackFloats();
    std::vector<char> out(floats.size() * 24);
    for (auto _ : state) {
        char* p = out.data();
        char* end = out.data() + out.size();
        for (float f : floats) p = write(p, end, f).ptr;
        benchmark::DoNotOptimize(p);
    }
    state.counters["floats"] = static_cast<double>(floats.size());
}

template <typename Read>
void ReadAll(benchmark::State& state, Read read) {
    const std::string text = TrackText(TrackFloats());
    for (auto _ : state) {
        const char* p = text.data();
        const char* end = p + text.size();
        float sum = 0;
        while (p < end) {
            float f = 0;
            p = read(p, end, f).ptr + 1;
            sum += f;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WriteTrackFloats_Own(benchmark::State& state) {
    WriteAll(state, [](char* p, char* end, float f) { return ty::FloatToChars(p, end, f); });
}
BENCHMARK(BM_WriteTrackFloats_Own)->Unit(benchmark::kMillisecond);

void BM_WriteTrackFloats_Standard(benchmark::State& state) {
    WriteAll(state, [](char* p, char* end, float f) { return std::to_chars(p, end, f); });
}
BENCHMARK(BM_WriteTrackFloats_Standard)->Unit(benchmark::kMillisecond);

void BM_ReadTrackFloats_Own(benchmark::State& state) {
    ReadAll(state,
            [](const char* p, const char* end, float& f) { return ty::FloatFromChars(p, end, f); });
}
BENCHMARK(BM_ReadTrackFloats_Own)->Unit(benchmark::kMillisecond);

void BM_ReadTrackFloats_Standard(benchmark::State& state) {
    ReadAll(state,
            [](const char* p, const char* end, float& f) { return std::from_chars(p, end, f); });
}
BENCHMARK(BM_ReadTrackFloats_Standard)->Unit(benchmark::kMillisecond);

}  // namespace
