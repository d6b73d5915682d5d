// Frames a second the replay's video encoder takes at the phone's 1080x1920: RGBA to
// yuv420p and H.264, on frames that change as a falling chain's do (a band moving over
// a textured picture), so the encoder cannot coast on repeats.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/Files.h"
#include "platform/video/VideoEncoder.h"

namespace {

void BM_VideoEncoderFrame1080x1920(benchmark::State& state) {
    constexpr int kW = 1080, kH = 1920;
    const ty::TempFolder folder("ty-bench-video");
    auto video = ty::VideoEncoder::Open(folder.File("bench.mp4"), {kW, kH, 60});
    if (!video) {
        state.SkipWithError(video.error().c_str());
        return;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kW) * kH * 4);
    int frame = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kW + x) * 4];
                const bool band = (y + frame * 12) % 480 < 120;
                p[0] = static_cast<std::uint8_t>(band ? 230 : (x * 7 + y) & 0xff);
                p[1] = static_cast<std::uint8_t>(band ? 90 : (y * 3) & 0xff);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
                p[3] = 255;
            }
        }
        ++frame;
        state.ResumeTiming();
        if (auto added = video.value()->AddFrame(rgba); !added) {
            state.SkipWithError(added.error().c_str());
            return;
        }
    }
    if (auto done = video.value()->Finish(); !done) state.SkipWithError(done.error().c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VideoEncoderFrame1080x1920)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
