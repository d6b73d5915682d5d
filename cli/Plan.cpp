// `toppleyard plan TRACK.scene --out plan.pdf`: the track's build plan, printed
// at true scale, with the game's palette.

#include <filesystem>
#include <iostream>

#include "cli/Commands.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "platform/Interrupt.h"
#include "platform/pdf/PageWriter.h"
#include "scene/Scene.h"
#include "tracks/TrackNames.h"
#include "tracks/TrackPlan.h"

namespace Orvane::Toppleyard::cli {

int RunPlan(const PlanOptions& options) {
    auto fail = [](const std::string& message) {
        std::cerr << "toppleyard plan: " << message << "\n";
        return 1;
    };
    if (!ty::pdf::CanWritePages()) {
        return fail("this build writes no PDF; plans are written by the desktop version");
    }
    const auto paper = ParsePaper(options.paper);
    if (!paper) return fail("--paper must be a4 or letter, not \"" + options.paper + "\"");
    if (options.out.empty()) return fail("--out needs a file name");
    // Checked before the track is read; WritePlan checks every page file again.
    if (auto usable = ty::CheckOutputTarget(options.out); !usable) return fail(usable.error());
    if (auto other = ty::CheckOutputIsNotInput(options.out, options.track); !other) {
        return fail(other.error());
    }

    auto file = ReadTrackFile(options.track);
    if (!file) return fail(file.error());
    auto read = ReadLayoutText(file.value());
    if (!read) return fail(options.track + " is not a track file: " + read.error().message);
    if (read.value().layout.empty()) return fail(options.track + " holds no dominoes");

    PlanTrack track;
    track.name = std::filesystem::path(options.track).stem().string();
    track.palette = PlanPalette(DefaultPalette(), DefaultPaletteNames());
    track.colors = ResolveColors(read.value(), static_cast<int32_t>(track.palette.size()));
    track.dominoes = std::move(read).value().layout;

    Orvane::Toppleyard::PlanOptions planOptions;
    planOptions.paper = *paper;
    if (ty::Interrupted()) return 1;
    auto written = WritePlan(track, planOptions, options.out, options.svgDir, options.track);
    // A signal stops the pages before their file is written; main() says so.
    if (ty::Interrupted()) return 1;
    if (!written) return fail(written.error());
    const PlanFiles& files = written.value();
    std::cout << "Wrote " << options.out << ": " << files.pages << " pages (" << PagesInWords(files)
              << " of a " << files.columns << " x " << files.rows << " grid) for "
              << track.dominoes.size()
              << (track.dominoes.size() == 1 ? " domino\n" : " dominoes\n");
    if (!files.svgPages.empty()) {
        std::cout << "and " << files.svgPages.size() << " SVG pages in " << options.svgDir << "\n";
    }
    return 0;
}

}  // namespace Orvane::Toppleyard::cli
