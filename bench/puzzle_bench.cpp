// Micro-benchmark of the solvability test, called from the cells as the board calls it.
#include "puzzle/Grid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Enough different patterns that no branch predictor learns them by heart; the seed is fixed
// so every run tests the same ones.
std::vector<TCells> Patterns()
{
    std::mt19937 random(20261222);
    std::vector<TCells> patterns(4096);
    for (TCells& cells : patterns)
        for (std::uint8_t& cell : cells)
            cell = std::uint8_t(random() & 1);
    return patterns;
}

void SolvabilityTest(benchmark::State& state)
{
    const std::vector<TCells> patterns = Patterns();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsSolvablePattern(patterns[next]));
        next = (next + 1) % patterns.size();
    }
    state.SetLabel("goal < 20 ns");
}
BENCHMARK(SolvabilityTest);

} // namespace
