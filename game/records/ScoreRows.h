// The score panel's rules: which results a row shows, who was faster, how far the rows scroll.
#pragma once

#include <cstdint>
#include <optional>

enum class TFasterSide { Local, Neither, Away };

// The lower time is the better one.
TFasterSide FasterSide(std::int32_t localTime, std::int32_t awayTime);

// The index in the results of the local time that row shows at scroll position (0 or below,
// two results a game), or none when the results end above that row.
std::optional<int> ScoreItemOfRow(int row, std::int16_t position, std::int32_t numGames);

// The lowest scroll position for rows rows: 0 while every game fits, so the most recent game
// stays in the first row; otherwise the one that brings the oldest game into the last row, as
// far as the 16-bit position reaches.
std::int16_t LowestScorePosition(std::int32_t numGames, int rows);
