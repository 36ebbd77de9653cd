// Micro-benchmark of the statistics the statistics window shows, over a history of 10,000 games,
// as the window computes them each time it opens or a game is recorded.
#include "records/Statistics.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int Games = 10000;

// Times of 5 to 30 seconds from a fixed seed, the newest game first as the file keeps them.
TResults History()
{
    TStringList lines;
    std::uint32_t seed = 1;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return std::int64_t{500 + (seed >> 8) % 2500};
    };
    for (int game = 0; game < Games; ++game) {
        lines.Add(IntToStr(next()));
        lines.Add(IntToStr(next()));
    }
    return TResults(lines);
}

void Summarize10000Games(benchmark::State& state)
{
    const TResults results = History();
    for (auto _ : state) {
        const TStatistics statistics = Summarize(results);
        benchmark::DoNotOptimize(statistics.Loc.RunningMedian.data());
    }
    // The window opens on these figures: within a twentieth of a second, opening it feels
    // immediate.
    state.SetLabel("goal < 50000000 ns");
}
BENCHMARK(Summarize10000Games);

} // namespace
