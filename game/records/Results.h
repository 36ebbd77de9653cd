// TResults: every recorded game's two times, the newest first, as the history file keeps them.
#pragma once

#include "classes/StringList.h"

#include <cstdint>
#include <memory>
#include <vector>

// Each game has two result lines in the file: the local player's time, then the opponent's.
constexpr std::int32_t LinesPerGame = 2;

// One game's times in hundredths of a second, as decimal text: the own time as it was measured,
// the opponent's exactly as it came in its finish, so that the file keeps what was received.
struct TResult {
    String LocTime;
    String AwayTime;
};

// The games read from the file are shared between copies and never change; the games added
// since follow them, newest last. So a new game costs the same with a hundred thousand before
// it as with none, and a copy (what a save takes along) costs the games added since the file
// was read, not the whole history.
class TResults {
public:
    TResults() = default;
    // The file's section of results, two lines a game, taken as it is.
    explicit TResults(TStringList lines);

    std::int32_t Count() const { return OlderGames() + static_cast<std::int32_t>(newer.size()); }
    // The result whose own time is at line (LinesPerGame a game, the newest game from line 0),
    // as the score rows count their scroll position. Raises "List index out of bounds" past
    // the last line.
    TResult AtLine(int line) const;
    void AddNewest(const TResult& result);

    // The file's section: two lines a game, the newest first.
    TStringList Lines() const;
    // Appends the section to text, each line ended by CR LF.
    void AppendText(String& text) const;

private:
    std::int32_t OlderGames() const { return older ? older->Count() / LinesPerGame : 0; }
    String Line(int line) const;

    std::shared_ptr<const TStringList> older;
    std::vector<TResult> newer;
};
