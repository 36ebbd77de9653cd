// Statistics of the results: one pass over the games, the oldest first.
#include "Statistics.h"

#include "ScoreRows.h"
#include "classes/SysUtils.h"

#include <algorithm>

namespace {

// sum / count to the nearest integer, a half to the even one; count is above 0.
std::int32_t RoundedQuotient(std::int64_t sum, std::int64_t count)
{
    std::int64_t quotient = sum / count;
    std::int64_t remainder = sum % count;
    // Division truncates toward zero, so a negative sum is moved down to the floor first: -7 / 2
    // gives -3 and -1, which become -4 and 1.
    if (remainder < 0) {
        --quotient;
        remainder += count;
    }
    // Integers tell a half exactly: 5 / 2 stays 2, while 7 / 2 goes from 3 to 4.
    if (2 * remainder > count || (2 * remainder == count && quotient % 2 != 0))
        ++quotient;
    return static_cast<std::int32_t>(quotient);
}

// The median of values, which it reorders; values is not empty.
std::int32_t MedianOf(std::vector<std::int32_t>& values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 != 0)
        return *middle;
    // nth_element leaves nothing greater before middle, so the largest value there is the lower of
    // the middle two.
    const std::int32_t below = *std::max_element(values.begin(), middle);
    return RoundedQuotient(std::int64_t{below} + *middle, 2);
}

void AddGame(TSideStatistics& side, std::int32_t time, bool won)
{
    side.Times.push_back(time);
    const auto size = std::ptrdiff_t(side.Times.size());
    // A copy of the last 25 times at most, since MedianOf would reorder Times itself.
    std::vector<std::int32_t> recent(side.Times.end() - std::min<std::ptrdiff_t>(size, RunningMedianGames),
                                     side.Times.end());
    side.RunningMedian.push_back(MedianOf(recent));
    if (won) {
        ++side.Won;
        side.LongestStreak = std::max(side.LongestStreak, ++side.CurrentStreak);
    } else {
        side.CurrentStreak = 0;
    }
}

void SummarizeTimes(TSideStatistics& side)
{
    // Without games the optionals stay empty, and neither the division nor MedianOf meets an empty
    // list.
    if (side.Times.empty())
        return;
    std::vector<std::int32_t> sorted = side.Times;
    side.Best = *std::min_element(sorted.begin(), sorted.end());
    std::int64_t sum = 0;
    for (const std::int32_t time : sorted)
        sum += time;
    side.Mean = RoundedQuotient(sum, std::int64_t(sorted.size()));
    side.Median = MedianOf(sorted);
}

} // namespace

TStatistics Summarize(const TResults& results)
{
    TStatistics statistics;
    // Index 0 is the newest game, so counting down feeds AddGame in playing order, which the
    // streaks and running medians depend on.
    for (int game = results.Count() - 1; game >= 0; --game) {
        const TResult result = results.AtLine(LinesPerGame * game);
        std::int32_t loc = 0;
        std::int32_t away = 0;
        // An unreadable game is skipped for both sides, so their Times stay aligned and a streak
        // runs on across it.
        if (!TryStrToInt(result.LocTime, loc) || !TryStrToInt(result.AwayTime, away)) {
            ++statistics.Unreadable;
            continue;
        }
        ++statistics.Games;
        const TFasterSide faster = FasterSide(loc, away);
        if (faster == TFasterSide::Neither)
            ++statistics.Tied;
        // A tie passes false to both calls, which ends both streaks.
        AddGame(statistics.Loc, loc, faster == TFasterSide::Local);
        AddGame(statistics.Away, away, faster == TFasterSide::Away);
    }
    SummarizeTimes(statistics.Loc);
    SummarizeTimes(statistics.Away);
    return statistics;
}
