// `toppleyard simulate TRACK.scene`: knocks the first domino of a track and
// reports how the chain fell.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// A float as C99's hexadecimal text, exactly: "0x1.8p+1", "-0x1.6a09e6p-1", "0x0p+0",
// subnormals as "0x0.000002p-126", "inf", "-inf", "nan". Written here, not by printf, so
// that every build writes the same text.
std::string HexFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out = (bits >> 31) != 0 ? "-" : "";
    const std::uint32_t exponent = (bits >> 23) & 0xffu;
    std::uint32_t fraction = (bits & 0x7fffffu) << 1;  // 24 bits: six hex digits
    if (exponent == 0xffu) return out + (fraction != 0 ? "nan" : "inf");
    if (exponent == 0 && fraction == 0) return out + "0x0p+0";
    out += exponent == 0 ? "0x0" : "0x1";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    for (int shift = 20; shift >= 0; shift -= 4) digits += kDigits[(fraction >> shift) & 0xfu];
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (!digits.empty()) out += "." + digits;
    const int power = exponent == 0 ? -126 : static_cast<int>(exponent) - 127;
    out += power < 0 ? "p-" : "p+";
    out += std::to_string(power < 0 ? -power : power);
    return out;
}

// The fall itself, for comparing builds bit for bit: the order in which the dominoes
// toppled (by step, then track order), each domino's topple and freeze step, and its
// final position and rotation (x, y, z; x, y, z, w) in hexadecimal.
nlohmann::ordered_json FallJson(const ChainReport& r) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < r.toppleSteps.size(); ++i) {
        if (r.toppleSteps[i] >= 0) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&r](std::size_t a, std::size_t b) {
        return r.toppleSteps[a] < r.toppleSteps[b];
    });
    nlohmann::ordered_json poses = nlohmann::ordered_json::array();
    for (const auto& pose : r.finalPoses) {
        if (!pose) {
            poses.push_back(nullptr);
            continue;
        }
        const ty::Vec3 p = pose->position;
        const ty::Quat q = pose->rotation;
        poses.push_back({HexFloat(p.x), HexFloat(p.y), HexFloat(p.z), HexFloat(q.x), HexFloat(q.y),
                         HexFloat(q.z), HexFloat(q.w)});
    }
    nlohmann::ordered_json j;
    j["toppleOrder"] = order;
    j["toppleSteps"] = r.toppleSteps;
    j["freezeSteps"] = r.freezeSteps;
    j["finalPoses"] = std::move(poses);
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
        auto j = ReportJson(options.track, sim.report);
        if (options.exact) j["fall"] = FallJson(sim.report);
        std::cout << j.dump() << "\n";
    } else {
        PrintReport(options.track, sim.report);
    }
    return 0;
}

}  // namespace Orvane::Toppleyard::cli
