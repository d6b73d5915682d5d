// Frame time of the renderer (render + glFinish) at the phone's 1080x1920, offscreen,
// for growing numbers of standing dominoes.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/OffscreenContext.h"
#include "app/render/DemoScene.h"
#include "app/render/RenderTarget.h"
#include "app/render/Renderer.h"
#include "scene/Scene.h"

namespace {

struct RenderBenchContext {
    Orvane::Toppleyard::app::OffscreenContext context;  // first: it outlives what is made in it
    std::unique_ptr<Orvane::Toppleyard::app::Renderer> renderer;
    std::unique_ptr<Orvane::Toppleyard::app::RenderTarget> target;
    std::string error = context.error();

    RenderBenchContext() {
        if (!context.ok()) return;
        renderer = Orvane::Toppleyard::app::Renderer::Create(
            Orvane::Toppleyard::LivingRoom(), Orvane::Toppleyard::kDominoBodySize, &error);
        target = std::make_unique<Orvane::Toppleyard::app::RenderTarget>(1080, 1920, 4);
    }

    static RenderBenchContext& Get() {
        static RenderBenchContext context;
        return context;
    }
};

// count dominoes standing in rows as a track lays them: 0.024 m apart along a row,
// rows 0.03 m apart, the block centred on the board (large counts spill out of view).
Orvane::Toppleyard::app::RenderScene GridScene(int count) {
    Orvane::Toppleyard::app::RenderScene scene = Orvane::Toppleyard::app::MakeDemoScene(0);
    scene.shadows.radius = 1.3f;
    scene.board.visible = true;
    int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float dx = 0.03f, dz = 0.024f;
    float x0 = -0.5f * dx * static_cast<float>(perRow - 1);
    float z0 = -0.5f * dz * static_cast<float>(perRow - 1);
    for (int i = 0; i < count; ++i) {
        int r = i / perRow, c = i % perRow;
        Orvane::Toppleyard::app::DominoInstance d;
        d.position = {x0 + dx * static_cast<float>(c), 0.0f, z0 + dz * static_cast<float>(r)};
        d.rotation = Orvane::Toppleyard::app::StandingRotation(0.0f);
        d.color = Orvane::Toppleyard::app::RainbowColor(static_cast<float>(i) / 97.0f);
        scene.dominoes.push_back(d);
    }
    return scene;
}

void BM_RenderFrame(benchmark::State& state) {
    RenderBenchContext& context = RenderBenchContext::Get();
    if (context.renderer == nullptr) {
        state.SkipWithError(("no GL renderer: " + context.error).c_str());
        return;
    }
    Orvane::Toppleyard::app::RenderScene scene = GridScene(static_cast<int>(state.range(0)));
    scene.shadows.enabled = state.range(1) != 0;
    const bool moving = state.range(2) != 0;
    context.renderer->Render(scene, *context.target);  // warm up
    glFinish();
    int uploads = 0;
    for ([[maybe_unused]] auto _ : state) {
        // A moving eye (a phone in the hand) sorts and uploads the instances every frame;
        // a still one shows what the streams hold.
        if (moving) scene.camera.position.x = -scene.camera.position.x + 0.001f;
        context.renderer->Render(scene, *context.target);
        glFinish();
        uploads += context.renderer->LastFrameStats().bufferUploads;
    }
    const auto& stats = context.renderer->LastFrameStats();
    state.counters["dominoes"] = static_cast<double>(state.range(0));
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["uploads"] = benchmark::Counter(uploads, benchmark::Counter::kAvgIterations);
}

// Args: dominoes, shadows on (1) or off (0), the eye moving (1) or still (0).
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
