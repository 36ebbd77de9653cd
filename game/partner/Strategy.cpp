// Puzzles by difficulty, even over their presses, and solving times from the presses they need.
#include "Strategy.h"

#include "puzzle/Solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>

namespace {

constexpr std::array<TPressRange, 3> Ranges{{{1, 6}, {7, 10}, {11, 15}}};
constexpr std::array<const char*, 3> Names{"easy", "medium", "hard"};

// A person looks at the puzzle for a while, then presses at about this pace.
constexpr double LookSeconds = 3.0;
constexpr double SecondsPerPress = 1.5;
// Times spread around that by a factor whose logarithm has this deviation, within bounds.
constexpr double Spread = 0.25;
constexpr double SlowestFactor = 2.0;
constexpr double FastestFactor = 0.5;
constexpr double HundredthsPerSecond = 100.0;
constexpr double ReplayPauseSeconds = 1.0;
constexpr double MillisecondsPerSecond = 1000.0;

// The fewest solution that stands for its pattern: the lowest as a mask among those that tie.
TMask LowestFewestSolution(const TSolutions& solutions)
{
    TMask lowest = AllCells;
    for (const TMask presses : solutions.Presses)
        if (std::popcount(presses) == solutions.Fewest)
            lowest = std::min(lowest, presses);
    return lowest;
}

} // namespace

TPressRange LevelRange(TLevel level)
{
    return Ranges[std::size_t(level)];
}

const char* LevelName(TLevel level)
{
    return Names[std::size_t(level)];
}

String LevelNames()
{
    String names;
    for (std::size_t i = 0; i < Names.size(); ++i)
        names += (i == 0 ? "" : i + 1 == Names.size() ? " or " : ", ") + String(Names[i]);
    return names;
}

std::optional<TLevel> LevelNamed(const String& name)
{
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (name == Names[i])
            return TLevel(i);
    return std::nullopt;
}

TMask RandomPuzzle(TLevel level, std::mt19937& random)
{
    // The count comes first and stays: drawing it again after a miss would favour the counts
    // that miss least. Then press that many distinct cells and keep the pattern only when the
    // cells pressed are its fewest solution, the lowest one when several tie. Each pattern
    // needing that many presses has exactly one such set among all sets of that size, so a
    // uniform set kept this way is a uniform pattern; a pattern with tied fewest solutions is
    // not favoured. Sets of 15 presses, the most any pattern needs, are kept least often: about
    // one in 450, some 80 microseconds a puzzle.
    const TPressRange range = LevelRange(level);
    const int presses = std::uniform_int_distribution<int>(range.Least, range.Most)(random);
    std::array<int, CellCount> cells{};
    std::iota(cells.begin(), cells.end(), 0);
    for (;;) {
        TMask pressed = 0;
        for (int i = 0; i < presses; ++i) {
            std::uniform_int_distribution<int> pick(i, CellCount - 1);
            std::swap(cells[i], cells[pick(random)]);
            pressed |= TMask(1) << cells[i];
        }
        const TMask lit = PressedMask(pressed);
        if (pressed == LowestFewestSolution(*Solve(lit)))
            return lit;
    }
}

std::int32_t SolveHundredths(int fewest, double pace, std::mt19937& random)
{
    std::normal_distribution<double> spread(0.0, Spread);
    const double factor = std::clamp(std::exp(spread(random)), FastestFactor, SlowestFactor);
    const double seconds = (LookSeconds + SecondsPerPress * fewest) * factor * pace;
    return std::int32_t(std::lround(seconds * HundredthsPerSecond));
}

int ReplayPauseMilliseconds(double pace)
{
    return std::max(1, int(std::lround(ReplayPauseSeconds * MillisecondsPerSecond * pace)));
}
