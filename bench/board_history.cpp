// The edit history of a long track: 1,000 edits of 10 dominoes each, as the
// board records them (the text before each edit on the undo stack), then
// every undo and every redo, checked against the text of its state.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/TextHistory.h"
#include "model/LayoutText.h"

namespace {

using namespace Orvane::Toppleyard;

// Ten records bending gently, relative to the start of the run.
std::vector<Domino> Run(int edit) {
    std::vector<Domino> run;
    const float turn = 0.02f * std::sin(static_cast<float>(edit) * 0.1f);
    for (int i = 1; i <= 10; ++i) {
        Domino d;
        d.cI = edit % 12;
        d.cM = static_cast<ColorMode>(edit % 3);
        const Quat r = ty::AngleAxis(turn * static_cast<float>(i), Vec3::Up());
        d.p = ty::Rotate(r, Vec3{0, 0, 0.02f * static_cast<float>(i)});
        d.r = r;
        run.push_back(d);
    }
    return run;
}

void BM_HistoryOf1000Edits(benchmark::State& state) {
    constexpr int kEdits = 1000;
    std::size_t peak = 0;
    std::size_t maxEntries = 0;
    bool exact = true;
    for ([[maybe_unused]] auto _ : state) {
        DominoLayout layout;
        layout.layout.push_back(Domino{});
        TextHistory undo, redo;
        // Hashes of the text of every state; the texts themselves would need
        // gigabytes.
        std::vector<std::size_t> stateHash{
            std::hash<std::string>{}(WriteLayoutText(layout).value())};
        for (int e = 0; e < kEdits; ++e) {
            undo.push(WriteLayoutText(layout).value());
            redo.clear();
            layout.Add(Run(e));
            stateHash.push_back(std::hash<std::string>{}(WriteLayoutText(layout).value()));
            peak = std::max(peak, undo.StoredBytes() + redo.StoredBytes());
        }
        // Undo everything, then redo everything, as the board does.
        std::string current = WriteLayoutText(layout).value();
        for (int i = kEdits; i > 0; --i) {
            redo.push(current);
            current = undo.pop();
            exact &=
                std::hash<std::string>{}(current) == stateHash[static_cast<std::size_t>(i - 1)];
            peak = std::max(peak, undo.StoredBytes() + redo.StoredBytes());
        }
        for (int i = 1; i <= kEdits; ++i) {
            undo.push(current);
            current = redo.pop();
            exact &= std::hash<std::string>{}(current) == stateHash[static_cast<std::size_t>(i)];
            peak = std::max(peak, undo.StoredBytes() + redo.StoredBytes());
        }
        maxEntries = std::max<std::size_t>(maxEntries, kEdits);
        auto read = ReadLayoutText(current);
        exact &= read && read.value().layout.size() == 1 + 10 * kEdits;
    }
    if (!exact) state.SkipWithError("an undo or redo did not give back its state's text");
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["bytes_per_entry"] = static_cast<double>(peak) / static_cast<double>(maxEntries);
    state.counters["exact"] = exact ? 1 : 0;
}
BENCHMARK(BM_HistoryOf1000Edits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
