// The statistics of the results: wins, times and streaks of both players, and the series a chart draws.
#pragma once

#include "records/Results.h"

#include <cstdint>
#include <optional>
#include <vector>

// A running median covers this many games, the game itself and those before it; fewer at the
// start of the history.
constexpr int RunningMedianGames = 25;

// One player's side of the statistics; times in hundredths of a second, none without a game.
struct TSideStatistics {
    // Games this player was faster in.
    std::int32_t Won = 0;
    std::optional<std::int32_t> Best;
    std::optional<std::int32_t> Median;
    std::optional<std::int32_t> Mean;
    // Games won one after the other: those up to the newest game, and the most there ever were.
    std::int32_t CurrentStreak = 0;
    std::int32_t LongestStreak = 0;
    // The player's time in every game, the oldest first, and the running median at each.
    std::vector<std::int32_t> Times;
    std::vector<std::int32_t> RunningMedian;
};

struct TStatistics {
    // The games whose two times are numbers; the figures count these alone.
    std::int32_t Games = 0;
    // Games the same time to the hundredth, as the score panel shows them.
    std::int32_t Tied = 0;
    // Games with a time that is not a number (only a hand-edited file has them), left out.
    std::int32_t Unreadable = 0;
    TSideStatistics Loc;
    TSideStatistics Away;
};

// The faster of a game wins it, as the score panel marks it, and equal times tie; a tie or a
// loss ends a winning streak. A median of an even count is the mean of the middle two; a mean
// or median between hundredths is rounded to the nearest, a half to the even one.
TStatistics Summarize(const TResults& results);
