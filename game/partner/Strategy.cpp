// Puzzles by difficulty, drawn from presses, and solving times from the presses they need.
#include "Strategy.h"

#include "puzzle/Solver.h"

#include <algorithm>
#include <array>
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
    // Press a number of distinct cells from the range and keep the pattern when the presses it
    // needs lie in the range: presses can make a pattern that fewer presses also make.
    const TPressRange range = LevelRange(level);
    std::uniform_int_distribution<int> count(range.Least, range.Most);
    std::array<int, CellCount> cells{};
    std::iota(cells.begin(), cells.end(), 0);
    for (;;) {
        const int presses = count(random);
        TMask pressed = 0;
        for (int i = 0; i < presses; ++i) {
            std::uniform_int_distribution<int> pick(i, CellCount - 1);
            std::swap(cells[i], cells[pick(random)]);
            pressed |= TMask(1) << cells[i];
        }
        const TMask lit = PressedMask(pressed);
        const int fewest = *FewestPresses(lit);
        if (fewest >= range.Least && fewest <= range.Most)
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
