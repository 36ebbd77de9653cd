// Micro-benchmarks of the solvability test and the solver, per pattern, and of the practice
// partner drawing a puzzle.
#include "partner/Strategy.h"
#include "puzzle/Grid.h"
#include "puzzle/Solver.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Enough patterns that the branch predictor cannot learn them, few enough to stay in cache.
constexpr std::size_t PatternCount = 4096;

std::vector<TMask> RandomMasks(bool solvableOnly)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<TMask> draw(0, AllCells);
    std::vector<TMask> masks;
    while (masks.size() < PatternCount) {
        const TMask mask = solvableOnly ? PressedMask(draw(random)) : draw(random);
        masks.push_back(mask);
    }
    return masks;
}

std::vector<TCells> RandomCells()
{
    std::vector<TCells> cells;
    for (const TMask mask : RandomMasks(false))
        cells.push_back(CellsOf(mask));
    return cells;
}

void SolvabilityFromCells(benchmark::State& state)
{
    const std::vector<TCells> patterns = RandomCells();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsSolvablePattern(patterns[i]));
        i = (i + 1) % PatternCount;
    }
    state.SetLabel("goal < 20 ns");
}
BENCHMARK(SolvabilityFromCells);

void SolvabilityOfMask(benchmark::State& state)
{
    const std::vector<TMask> patterns = RandomMasks(false);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsSolvableMask(patterns[i]));
        i = (i + 1) % PatternCount;
    }
}
BENCHMARK(SolvabilityOfMask);

void SolveSolvableMask(benchmark::State& state)
{
    const std::vector<TMask> patterns = RandomMasks(true);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Solve(patterns[i]));
        i = (i + 1) % PatternCount;
    }
}
BENCHMARK(SolveSolvableMask);

// What the indicators' tooltip costs on every click: cells to mask, then the fewest presses.
void FewestPressesFromCells(benchmark::State& state)
{
    const std::vector<TCells> patterns = RandomCells();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FewestPresses(MaskOf(patterns[i])));
        i = (i + 1) % PatternCount;
    }
}
BENCHMARK(FewestPressesFromCells);

// One puzzle of a level, as the partner draws it at the start of every game; hard's draws of
// many presses are kept least often.
void DrawPuzzle(benchmark::State& state)
{
    const TLevel level = Levels[state.range(0)];
    std::mt19937 random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(RandomPuzzle(level, random));
    state.SetLabel(LevelName(level));
}
BENCHMARK(DrawPuzzle)->DenseRange(0, std::size(Levels) - 1);

} // namespace

