// TResults: every recorded game's two times, the newest first, as the history file keeps them.
#pragma once

#include "classes/StringList.h"

#include <cstdint>

// Each game has two result lines in the file: the local player's time, then the opponent's.
constexpr std::int32_t LinesPerGame = 2;

// One game's times in hundredths of a second, as decimal text: the own time as it was measured,
// the opponent's exactly as it came in its finish, so that the file keeps what was received.
struct TResult {
    String LocTime;
    String AwayTime;
};

class TResults {
public:
    TResults() = default;
    // The file's section of results, two lines a game, taken as it is.
    explicit TResults(TStringList lines);

    std::int32_t Count() const { return lines.Count() / LinesPerGame; }
    // The result whose own time is at line (LinesPerGame a game, the newest game from line 0),
    // as the score rows count their scroll position.
    TResult AtLine(int line) const;
    void AddNewest(const TResult& result);

    // The file's section: two lines a game, the newest first.
    const TStringList& Lines() const { return lines; }

private:
    TStringList lines;
};
