// Score rows: the result a row shows, the faster side, the scroll range.
#include "ScoreRows.h"

#include "Results.h"

#include <algorithm>
#include <limits>

TFasterSide FasterSide(std::int32_t localTime, std::int32_t awayTime)
{
    if (localTime < awayTime)
        return TFasterSide::Local;
    if (localTime > awayTime)
        return TFasterSide::Away;
    return TFasterSide::Neither;
}

std::optional<int> ScoreItemOfRow(int row, std::int16_t position, std::int32_t numGames)
{
    const int item = LinesPerGame * row - position;
    // The limit is computed in 64 bits so that doubling a large count cannot overflow; with no
    // games it is -1, so even item 0 is refused.
    if (item > std::int64_t{LinesPerGame} * numGames - 1)
        return std::nullopt;
    return item;
}

std::int16_t LowestScorePosition(std::int32_t numGames, int rows)
{
    // 40 games in 30 rows give -20, where row 29 shows item 78, the oldest game's local time.
    const std::int64_t lowest = std::int64_t{LinesPerGame} * (std::int64_t{rows} - numGames);
    return static_cast<std::int16_t>(
        std::clamp<std::int64_t>(lowest, std::numeric_limits<std::int16_t>::min(), 0));
}
