// `toppleyard simulate TRACK.scene`: knocks the first domino of a track and
// reports how the chain fell.

#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/ProgressBar.h"
#include "harness/TrackSimulation.h"
#include "platform/AppEnv.h"
#include "platform/Interrupt.h"
#include "platform/physics/PhysicsWorld.h"

namespace Orvane::Toppleyard::cli {

namespace {

using Orvane::Toppleyard::ChainOptions;
using Orvane::Toppleyard::ChainReport;
using Orvane::Toppleyard::WaveFitProblem;
using Orvane::Toppleyard::WaveSpeedText;

const std::size_t kWaveFrom = ChainOptions{}.waveFrom;

nlohmann::ordered_json ReportJson(const std::string& track, const ChainReport& r) {
    nlohmann::ordered_json j;
    auto number = [](double v) {
        return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
    };
    j["track"] = track;
    j["dominoes"] = r.dominoes;
    j["toppled"] = r.toppled;
    j["reported"] = r.reported;
    j["percent"] = r.percent;
    j["simulatedSeconds"] = r.simulatedSeconds;
    j["wallSeconds"] = r.wallSeconds;
    j["realTimeFactor"] = r.realTimeFactor;
    j["waveSpeed"] = number(r.waveSpeed);
    const char* problem = r.wave.problem == WaveFitProblem::kNone       ? nullptr
                          : r.wave.problem == WaveFitProblem::kTooShort ? "too few in a row"
                                                                        : "not one after another";
    j["wave"] = {{"measured", problem == nullptr},
                 {"problem", problem ? nlohmann::ordered_json(problem) : nullptr},
                 {"pathDominoes", r.wave.pathDominoes},
                 {"fitted", r.wave.fitted},
                 {"branches", r.wave.branches}};
    j["complete"] = !r.stalled;
    if (r.stalled) {
        j["stall"] = {{"index", r.stallIndex},
                      {"position", {r.stallPosition.x, r.stallPosition.y, r.stallPosition.z}}};
    } else {
        j["stall"] = nullptr;
    }
    j["overlapping"] = r.overlapping;
    j["leftOut"] = r.leftOut;
    j["mostContactPairs"] = r.mostContactPairs;
    j["frames"] = r.frames;
    j["physicsSteps"] = r.physicsSteps;
    return j;
}

void PrintReport(const std::string& track, const ChainReport& r) {
    std::printf("Track              %s\n", track.c_str());
    std::printf("Dominoes           %d\n", r.dominoes);
    std::printf("Toppled            %d (%.1f %%), counted by the board: %d\n", r.toppled,
                static_cast<double>(r.percent), r.reported);
    std::printf("Simulated time     %.3f s\n", r.simulatedSeconds);
    std::printf("Wall time          %.3f s\n", r.wallSeconds);
    std::printf("Real-time factor   %.2fx\n", r.realTimeFactor);
    std::printf("Wave speed         %s\n", WaveSpeedText(r.wave, kWaveFrom).c_str());
    if (r.wave.problem == WaveFitProblem::kNone) {
        std::printf(
            "                   along the wave's longest path (%d dominoes), over its "
            "%d from domino %zu on\n",
            r.wave.pathDominoes, r.wave.fitted, kWaveFrom + 1);
    }
    if (r.overlapping > 0) {
        std::printf(
            "Overlapping        %d dominoes stand inside other dominoes; %d of them, each "
            "inside one before it, took no part in the fall\n",
            r.overlapping, r.leftOut);
    }
    std::printf("Contact pairs      at most %d at once (a domino keeps up to %d)\n",
                r.mostContactPairs, ty::kMaxContactPairsPerBody);
    if (r.stalled) {
        std::printf("Stalled at         domino %d, at (%.3f, %.3f, %.3f)\n", r.stallIndex,
                    static_cast<double>(r.stallPosition.x), static_cast<double>(r.stallPosition.y),
                    static_cast<double>(r.stallPosition.z));
    } else {
        std::printf("Stalled at         nowhere: the whole chain fell\n");
    }
}

}  // namespace

int RunSimulate(const SimulateOptions& options) {
    if (options.stepsPerSecond < 30 || options.stepsPerSecond > 10000) {
        std::cerr << "toppleyard simulate: --steps-per-second must be between 30 and 10000\n";
        return 1;
    }
    ChainOptions co;
    co.stepsPerSecond = options.stepsPerSecond;
    co.room = options.room;
    ProgressBar bar(!options.json && ty::StandardOutputIsTerminal(), "toppled");
    co.progress = [&bar](int32_t toppled, int32_t total) { bar.Show(toppled, total); };
    co.stop = [] { return ty::Interrupted(); };
    auto sim = Orvane::Toppleyard::SimulateTrackFile(options.track, co);
    bar.Clear();
    // A run a signal cut short reports nothing; main() says why.
    if (ty::Interrupted()) return 1;
    if (!sim.ok) {
        std::cerr << "toppleyard simulate: " << sim.error << "\n";
        return 1;
    }
    if (options.json) {
        std::cout << ReportJson(options.track, sim.report).dump() << "\n";
    } else {
        PrintReport(options.track, sim.report);
    }
    return 0;
}

}  // namespace Orvane::Toppleyard::cli
