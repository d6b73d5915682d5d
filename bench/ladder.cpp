// The scale ladder: a serpentine field (SerpentineTrack) knocked at its first domino, on the
// floor without edges `toppleyard simulate` gives a track (no room, no furniture in the way:
// a 100k field is 14 m across), at 1k to 1M dominoes. Per size: start-up (parse the layout
// text, place the board), memory, and the cost of a simulated second over the first 20 s;
// a whole 100k run; undo and redo of an edit on a 10k and a 100k board; the game frame at
// 100k (world, render build) while the wave runs; a board standing idle at 100k and 1M (the
// frames after placing, the render build, the knock).
//
// Counters: ms_per_sim_s is wall milliseconds per simulated second and rtf simulated seconds
// per wall second, as `simulate` reports them; cpu_ms_per_sim_s the same cost in CPU time.
// parse_s and place_s are the start-up; heap_MB the live heap the parsed layout and the placed
// board hold (mallinfo2, after placing less before parsing), heap_B_per_domino that over the
// count; peak_MB the process's peak resident set (getrusage) when the case ends, which in the
// ascending ladder is the case's own; p50_ms and p99_ms frame times. Every time but wall_s,
// ms_per_sim_s, rtf and the undo/redo *_wall_p50_ms (which hold the autosave's wait for the
// disk) is the CPU time of the game's thread: what it costs on one core, however busy the
// machine is.

#include "bench/Ladder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/SceneView.h"
#include "board/DominoPlacer.h"
#include "harness/Game.h"
#include "harness/TrackSimulation.h"
#include "model/LayoutText.h"
#include "platform/Files.h"
#include "stage/SceneController.h"
#include "tools/SplineTemplates.h"

namespace Orvane::Toppleyard::bench {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double LiveHeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

double PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return 1024.0 * static_cast<double>(usage.ru_maxrss);  // Linux counts kilobytes
}

constexpr double kMB = 1024.0 * 1024.0;

// The q-quantile (0..1) of the samples, in milliseconds; 0 without samples.
double QuantileMs(std::vector<double> seconds, double q) {
    if (seconds.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1) + 0.5);
    std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(k),
                     seconds.end());
    return 1000.0 * seconds[k];
}

// A headless game without the room, its first frame run.
std::unique_ptr<Game> RoomlessGame(const ty::TempFolder& folder) {
    GameOptions options;
    options.dataFolder = folder.path();
    options.synthesizeSounds = false;
    options.echoLog = false;
    options.randomSeed = 1;
    // As the window's game writes it: off the game thread.
    options.autosaveWork = ty::WorkMode::Thread;
    auto game = std::make_unique<Game>(options);
    game->Frame(kFrame);
    RemoveRoom(*game);
    return game;
}

// A game with the serpentine field of `count` placed from its layout text, as opening a
// track file does; the start-up and its memory measured.
struct FieldGame {
    explicit FieldGame(int32_t count) {
        const std::string text = WriteLayoutText(SerpentineTrack(count)).value();
        game = RoomlessGame(folder);
        const double heapBefore = LiveHeapBytes();
        const double t0 = CpuSeconds();
        auto read = ReadLayoutText(text);
        const double t1 = CpuSeconds();
        if (!read) return;
        PlaceTrackOnBoard(*game, std::move(read.value()));
        game->Frame(kFrame);
        const double t2 = CpuSeconds();
        parseSeconds = t1 - t0;
        placeSeconds = t2 - t1;
        heapBytes = LiveHeapBytes() - heapBefore;
        board = game->controller().placer;
    }
    bool ok(int32_t count) const { return board && board->GetDominoCount() == count; }

    ty::TempFolder folder{"toppleyard-ladder"};  // outlives the game
    std::unique_ptr<Game> game;
    DominoPlacer* board = nullptr;
    double parseSeconds = 0, placeSeconds = 0, heapBytes = 0;
};

// Start-up, memory and the run of the first `simSeconds` (0: until all have toppled or the
// chain stalls) of the field of `count`.
void Run(benchmark::State& state, int32_t count, float simSeconds) {
    for ([[maybe_unused]] auto _ : state) {
        FieldGame field(count);
        if (!field.ok(count)) {
            state.SkipWithError("the field was not placed");
            return;
        }
        std::vector<double> frames;
        double last = 0;
        ChainOptions options;
        options.maxSimulatedSeconds = simSeconds;
        options.progress = [&](int32_t, int32_t) {
            const double now = CpuSeconds();
            frames.push_back(now - last);
            last = now;
        };
        const double start = CpuSeconds();
        last = start;
        const ChainReport r = RunChain(*field.game, options);
        const double cpu = CpuSeconds() - start;
        state.counters["dominoes"] = r.dominoes;
        state.counters["toppled"] = r.toppled;
        state.counters["sim_s"] = r.simulatedSeconds;
        state.counters["wall_s"] = r.wallSeconds;
        state.counters["ms_per_sim_s"] =
            r.simulatedSeconds > 0 ? 1000.0 * r.wallSeconds / r.simulatedSeconds : 0;
        state.counters["cpu_ms_per_sim_s"] =
            r.simulatedSeconds > 0 ? 1000.0 * cpu / r.simulatedSeconds : 0;
        state.counters["rtf"] = r.realTimeFactor;
        state.counters["wave_m_s"] = r.waveSpeed;
        state.counters["p50_ms"] = QuantileMs(frames, 0.50);
        state.counters["p99_ms"] = QuantileMs(frames, 0.99);
        state.counters["max_ms"] = QuantileMs(frames, 1);
        state.counters["parse_s"] = field.parseSeconds;
        state.counters["place_s"] = field.placeSeconds;
        state.counters["heap_MB"] = field.heapBytes / kMB;
        state.counters["heap_B_per_domino"] = field.heapBytes / count;
        state.counters["peak_MB"] = PeakResidentBytes() / kMB;
    }
}

// Undo and redo of a straight run added at the end of the field of `count`: each call, and
// the frame after it, where work the call leaves behind is done.
void UndoRedo(benchmark::State& state, int32_t count) {
    FieldGame field(count);
    if (!field.ok(count)) {
        state.SkipWithError("the field was not placed");
        return;
    }
    DominoPlacer& board = *field.board;
    board.ConfirmSpline(field.game->controller().templates->straight1);
    field.game->Frame(kFrame);
    const int32_t edited = board.GetDominoCount();
    if (edited <= count || board.undoStack.empty()) {
        state.SkipWithError("no edit to undo");
        return;
    }
    struct Samples {
        std::vector<double> call, callWall, frame;
    } undo, redo;
    auto timed = [&](auto&& action, Samples& samples) {
        const auto wall = std::chrono::steady_clock::now();
        const double t0 = CpuSeconds();
        action();
        const double t1 = CpuSeconds();
        samples.callWall.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
        field.game->Frame(kFrame);
        const double t2 = CpuSeconds();
        samples.call.push_back(t1 - t0);
        samples.frame.push_back(t2 - t1);
    };
    bool exact = true;
    for ([[maybe_unused]] auto _ : state) {
        timed([&] { board.Undo(); }, undo);
        exact &= board.GetDominoCount() == count;
        timed([&] { board.Redo(); }, redo);
        exact &= board.GetDominoCount() == edited;
    }
    if (!exact) state.SkipWithError("an undo or redo did not give back its board");
    state.counters["dominoes"] = count;
    for (const auto& [name, samples] : {std::pair{"undo", &undo}, std::pair{"redo", &redo}}) {
        const std::string n = name;
        state.counters[n + "_p50_ms"] = QuantileMs(samples->call, 0.5);
        state.counters[n + "_max_ms"] = QuantileMs(samples->call, 1);
        // With the autosave's write, which waits for the disk.
        state.counters[n + "_wall_p50_ms"] = QuantileMs(samples->callWall, 0.5);
        state.counters[n + "_frame_p50_ms"] = QuantileMs(samples->frame, 0.5);
    }
}

// The game frame while the wave runs through the field of `count`: the world's frame and
// the render scene built from it (what the front end does before drawing), `frames` of
// them after the knock.
void GameFrame(benchmark::State& state, int32_t count, int frames) {
    FieldGame field(count);
    if (!field.ok(count)) {
        state.SkipWithError("the field was not placed");
        return;
    }
    app::SceneView view;
    std::vector<double> world, build, total;
    for ([[maybe_unused]] auto _ : state) {
        field.board->Knock(nullptr);
        for (int i = 0; i < frames; ++i) {
            const double t0 = CpuSeconds();
            field.game->Frame(kFrame);
            const double t1 = CpuSeconds();
            benchmark::DoNotOptimize(view.Build(field.game->world(), field.game->content()));
            const double t2 = CpuSeconds();
            world.push_back(t1 - t0);
            build.push_back(t2 - t1);
            total.push_back(t2 - t0);
        }
    }
    state.counters["dominoes"] = count;
    state.counters["toppled"] = field.board->toppledCount;
    state.counters["drawn"] = static_cast<double>(view.scene().dominoes.size());
    state.counters["p50_ms"] = QuantileMs(total, 0.50);
    state.counters["p99_ms"] = QuantileMs(total, 0.99);
    state.counters["world_p50_ms"] = QuantileMs(world, 0.50);
    state.counters["world_p99_ms"] = QuantileMs(world, 0.99);
    state.counters["build_p50_ms"] = QuantileMs(build, 0.50);
    state.counters["build_p99_ms"] = QuantileMs(build, 0.99);
}

// A board of `count` standing still, from its placing to its knock: the frames after placing
// (the world's frame and the first render builds, the whole board new to the view), the
// render build on the idle board, the knock, and the frame after it. Each printed beside
// its aim where there is one (a zero or false aim: none at this size).
void IdleBoard(benchmark::State& state, int32_t count, double buildAimMs, bool knockAims) {
    constexpr int kAfterPlacing = 30, kIdle = 120;
    for ([[maybe_unused]] auto _ : state) {
        FieldGame field(count);
        if (!field.ok(count)) {
            state.SkipWithError("the field was not placed");
            return;
        }
        app::SceneView view;
        std::vector<double> afterPlacing, afterPlacingBuild, idleBuild, idleFrame;
        for (int i = 0; i < kAfterPlacing; ++i) {
            const double t0 = CpuSeconds();
            field.game->Frame(kFrame);
            const double t1 = CpuSeconds();
            benchmark::DoNotOptimize(view.Build(field.game->world(), field.game->content()));
            afterPlacing.push_back(CpuSeconds() - t0);
            afterPlacingBuild.push_back(CpuSeconds() - t1);
        }
        for (int i = 0; i < kIdle; ++i) {
            const double t0 = CpuSeconds();
            field.game->Frame(kFrame);
            const double t1 = CpuSeconds();
            benchmark::DoNotOptimize(view.Build(field.game->world(), field.game->content()));
            idleFrame.push_back(t1 - t0);
            idleBuild.push_back(CpuSeconds() - t1);
        }
        const double k0 = CpuSeconds();
        field.board->Knock(nullptr);
        const double k1 = CpuSeconds();
        field.game->Frame(kFrame);
        benchmark::DoNotOptimize(view.Build(field.game->world(), field.game->content()));
        const double k2 = CpuSeconds();
        state.counters["dominoes"] = count;
        state.counters["drawn"] = static_cast<double>(view.scene().dominoes.size());
        state.counters["after_place_max_ms"] = QuantileMs(afterPlacing, 1);
        state.counters["first_frame_ms"] = 1000.0 * afterPlacing.front();
        // Of which the render build, the whole board new to the view.
        state.counters["first_build_ms"] = 1000.0 * afterPlacingBuild.front();
        state.counters["idle_frame_p50_ms"] = QuantileMs(idleFrame, 0.5);
        state.counters["build_p50_ms"] = QuantileMs(idleBuild, 0.5);
        state.counters["build_max_ms"] = QuantileMs(idleBuild, 1);
        state.counters["knock_ms"] = 1000.0 * (k1 - k0);
        state.counters["knock_frame_ms"] = 1000.0 * (k2 - k1);
        if (buildAimMs > 0) state.counters["build_aim_ms"] = buildAimMs;
        if (knockAims) {
            state.counters["knock_aim_ms"] = 30;
            state.counters["after_place_aim_ms"] = 100;
        }
    }
}

struct Rungs {
    std::vector<int32_t> runSizes;  // the first `runSeconds` at each
    float runSeconds = 20;
    std::vector<int32_t> wholeRuns;  // run until all have toppled
    std::vector<int32_t> undoSizes;
    int undoRounds = 10;
    int32_t frameSize = 100'000;
    int frames = 600;
    std::vector<int32_t> idleSizes;
};

Rungs RungsOf(LadderLength length) {
    Rungs r;
    switch (length) {
        case LadderLength::Smoke:
            r.runSizes = {300};
            r.runSeconds = 1;
            r.wholeRuns = {300};
            r.undoSizes = {300};
            r.undoRounds = 2;
            r.frameSize = 300;
            r.frames = 30;
            r.idleSizes = {300};
            break;
        case LadderLength::Short:
            r.runSizes = {1'000, 10'000, 100'000};
            r.undoSizes = {10'000, 100'000};
            r.idleSizes = {100'000, 1'000'000};
            break;
        case LadderLength::Full:
            r.runSizes = {1'000, 10'000, 100'000, 1'000'000};
            r.wholeRuns = {100'000};
            r.undoSizes = {10'000, 100'000};
            r.idleSizes = {100'000, 1'000'000};
            break;
    }
    return r;
}

}  // namespace

std::optional<LadderLength> ParseLadderLength(std::string_view name) {
    if (name == "smoke") return LadderLength::Smoke;
    if (name == "short") return LadderLength::Short;
    if (name == "full") return LadderLength::Full;
    return std::nullopt;
}

void RegisterLadder(LadderLength length) {
    const Rungs r = RungsOf(length);
    const std::string seconds = std::to_string(static_cast<int>(r.runSeconds)) + "s/";
    for (int32_t n : r.runSizes) {
        benchmark::RegisterBenchmark(("Ladder/First" + seconds + std::to_string(n)).c_str(), Run, n,
                                     r.runSeconds)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    for (int32_t n : r.wholeRuns) {
        benchmark::RegisterBenchmark(("Ladder/WholeRun/" + std::to_string(n)).c_str(), Run, n, 0.0f)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    for (int32_t n : r.undoSizes) {
        benchmark::RegisterBenchmark(("Ladder/UndoRedo/" + std::to_string(n)).c_str(), UndoRedo, n)
            ->Iterations(r.undoRounds)
            ->Unit(benchmark::kMillisecond);
    }
    for (int32_t n : r.idleSizes) {
        // The aims: the render build 0.5 ms at 100k and 2 ms at 1M; at 1M the knock 30 ms and
        // every frame after placing 100 ms.
        const double buildAim = n == 100'000 ? 0.5 : n == 1'000'000 ? 2.0 : 0.0;
        benchmark::RegisterBenchmark(("Ladder/IdleBoard/" + std::to_string(n)).c_str(), IdleBoard,
                                     n, buildAim, n == 1'000'000)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    benchmark::RegisterBenchmark(("Ladder/GameFrame/" + std::to_string(r.frameSize)).c_str(),
                                 GameFrame, r.frameSize, r.frames)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

}  // namespace Orvane::Toppleyard::bench
