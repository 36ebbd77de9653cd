// The history file: its name in the current directory, and how its lines are laid out.
#pragma once

#include "classes/StringList.h"

#include <cstdint>

constexpr const char* HistoryFileName = "lumaduel.dat";

// Each game has two result lines: the local player's time, then the opponent's.
constexpr std::int32_t LinesPerGame = 2;

// The three counters at the head of the file, in the file's order.
struct THistoryCounters {
    std::int32_t NumHosts = 0;
    std::int32_t NumGames = 0;
    std::int32_t NumSpare = 0;
};

// What the file holds: the counters and the three sections they count.
struct THistory {
    THistoryCounters Counters;
    TStringList Hosts;
    TStringList Scores;
    TStringList Spare;
};

// A host as the host list keeps it: the text with CR, LF and NUL taken out, since any of them
// would break the file's lines.
String HostEntry(const String& text);

// Reads the file's lines: the three counters, then as many hosts, results (two a game) and
// last-section lines as they count, taken as they are; lines after those are ignored.
// A negative counter reads as 0, so its section is empty and the next one starts right after
// the sections before it; memory then agrees with what the next save writes.
// Raises "'<text>' is not a valid integer value" for the first counter line that is not an
// integer, and "List index out of bounds" when the file has fewer lines than the counters need.
THistory ReadHistory(const TStringList& fileLines);

// Appends the file's lines: the counters, then the hosts, the results and the last section.
void WriteHistory(TStringList& fileLines, const THistoryCounters& counters, const TStringList& hosts,
                  const TStringList& scores, const TStringList& spare);
