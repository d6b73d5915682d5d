// The printed build plan of a long track: laying out the pages, drawing them
// and writing the PDF, with the size of the file and its page count.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "harness/TrackSimulation.h"
#include "platform/Files.h"
#include "scene/Scene.h"
#include "tracks/TrackPlan.h"

namespace {

using namespace Orvane::Toppleyard;

// 10,000 dominoes as a builder lays them on a floor: rows of 100, 19 mm apart,
// the rows 6 cm apart and run back and forth (turns left out), or one straight
// run of 190 m.
PlanTrack TenThousand(bool serpentine) {
    PlanTrack track;
    track.name = serpentine ? "Serpentine" : "Straight";
    track.palette = PlanPalette(DefaultPalette(), DefaultPaletteNames());
    DominoLayout layout = StraightTrack(10000);
    if (serpentine) {
        for (std::size_t i = 0; i < layout.layout.size(); ++i) {
            const std::size_t rowIndex = i / 100;
            const auto row = static_cast<float>(rowIndex);
            const auto along = static_cast<float>(i % 100) * 0.019f;
            const bool back = rowIndex % 2 == 1;
            Domino& d = layout.layout[i];
            d.p = {row * 0.06f, 0, back ? 1.9f - along : along};
            d.r = back ? ty::AngleAxis(180, Vec3::Up()) : Quat::Identity();
        }
    }
    track.colors = ResolveColors(layout, static_cast<int32_t>(track.palette.size()));
    track.dominoes = std::move(layout.layout);
    return track;
}

void BM_PlanTenThousandDominoes(benchmark::State& state) {
    const PlanTrack track = TenThousand(state.range(0) == 1);
    const ty::TempFolder folder("toppleyard-bench");
    const std::string path = folder.File("plan.pdf");
    PlanFiles files;
    for ([[maybe_unused]] auto _ : state) {
        auto written = WritePlan(track, PlanOptions{}, path);
        if (!written) {
            state.SkipWithError(written.error().c_str());
            break;
        }
        files = written.value();
    }
    state.counters["pages"] = files.pages;
    state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.SetLabel(track.name);
}
BENCHMARK(BM_PlanTenThousandDominoes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
