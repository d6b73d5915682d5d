// The benchmarks, with the scale ladder registered for the length --ladder=smoke|short|full
// names (short when not given; bench/Ladder.h) and the wave-speed validation's table chosen by
// --wave=short|full (short when not given; bench/WaveValidation.h).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/Ladder.h"
#include "bench/WaveValidation.h"

int main(int argc, char** argv) {
    namespace bench = Orvane::Toppleyard::bench;
    constexpr std::string_view kFlag = "--ladder=";
    constexpr std::string_view kWaveFlag = "--wave=";
    auto length = bench::LadderLength::Short;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(kWaveFlag)) {
            const std::string_view table = arg.substr(kWaveFlag.size());
            if (table != "short" && table != "full") {
                std::fprintf(stderr, "toppleyard_bench: --wave takes short or full\n");
                return 2;
            }
            bench::SetWaveTable(table == "full" ? bench::WaveTable::Full : bench::WaveTable::Short);
            continue;
        }
        if (!arg.starts_with(kFlag)) {
            rest.push_back(argv[i]);
            continue;
        }
        const auto named = bench::ParseLadderLength(arg.substr(kFlag.size()));
        if (!named) {
            std::fprintf(stderr, "toppleyard_bench: --ladder takes smoke, short or full\n");
            return 2;
        }
        length = *named;
    }
    bench::RegisterLadder(length);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
