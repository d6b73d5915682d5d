// Cost of the simulated AR provider per frame: observing the floor (plane
// detection) and one centre-of-screen raycast against the detected planes.

#include <benchmark/benchmark.h>

#include "platform/World.h"
#include "platform/ar/SimulatedAr.h"
#include "scene/Scene.h"

namespace {

// Times the simulated AR session in a small world of its own, holding just a camera that looks
// down into the living room and the session. One benchmark steps whole world frames, the other
// repeats a single raycast without stepping the world. Each builds a fresh rig, so neither sees
// what the other detected.
struct ArBenchRig {
    ty::World world;
    ty::ar::SimulatedArSession* session;
    ArBenchRig() {
        world.log().SetEcho(false);
        world.BeginCreation();
        ty::Object* cam = world.CreateObject("Main Camera");
        auto* camera = cam->AddComponent<ty::Camera>();
        cam->SetPosition({0, 1.35f, -1.2f});
        cam->LookAt({0.5f, 0, 0.6f});
        session = world.CreateObject("AR")->AddComponent<ty::ar::SimulatedArSession>();
        session->camera = camera;
        session->room = Orvane::Toppleyard::LivingRoom();
        world.EndCreation();
    }
};

void BM_SimulatedArFrame(benchmark::State& state) {
    ArBenchRig rig;
    // All iterations share one rig, so cells detected in earlier frames carry over into later
    // ones.
    for ([[maybe_unused]] auto _ : state) rig.world.Frame(1.0f / 60);
    state.counters["detectedCells"] = static_cast<double>(rig.session->DetectedCellCount());
}
BENCHMARK(BM_SimulatedArFrame);

void BM_SimulatedArCentreRaycast(benchmark::State& state) {
    ArBenchRig rig;
    // No frame runs here to observe the room, so detection is marked by hand before the timed
    // loop.
    rig.session->MarkSeen({0, 0, 0.5f}, 2.5f);
    rig.session->MarkSurfaceSeen(0);
    std::vector<ty::ar::ARRaycastHit> hits;
    const ty::Vec3 centre{540, 960, 0};
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(rig.session->Raycast(centre, hits, ty::ar::kPlaneWithinPolygon));
    }
}
BENCHMARK(BM_SimulatedArCentreRaycast);

}  // namespace
