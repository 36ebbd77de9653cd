// The history file: where it lives, and how its lines are laid out.
#pragma once

#include "classes/StringList.h"
#include "records/Results.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The bare name in the current directory, unless the command line puts the file elsewhere
// before the board is built.
inline const char* HistoryFileName = "lumaduel.dat";
// A larger file is refused rather than read: a game adds about 14 bytes, so this is some
// 600,000 games, far more than anyone plays, while loading stays a small multiple of it.
constexpr std::size_t HistoryFileLimit = 8 * 1024 * 1024;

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
    TResults Results;
    TStringList Spare;
};

// A host list built by the program holds this many hosts; a longer hand-edited one keeps its
// length.
constexpr int MaxNewHosts = 10;

// Puts a host at the top of the recent hosts, unless the list has it already in any letter
// case; the list then keeps MaxNewHosts hosts, or its length if it was longer. True when the
// list changed.
bool AddRecentHost(TStringList& hosts, const String& host);

// What a save writes when the file holds disk, which other copies on the same file may have
// written since this copy last read or wrote it: the games this copy finished since then on
// top of the file's, and the hosts it remembered since then added to the file's as they were
// remembered; the last section stays the file's. Both lists are oldest first. The counters
// count what the sections hold.
THistory MergeHistory(THistory disk, const std::vector<TResult>& newGames, const std::vector<String>& newHosts);

// A host as the host list keeps it: the text with CR, LF and NUL taken out, since any of them
// would break the file's lines.
String HostEntry(const String& text);

// Reads the file's text line by line: the three counters, then as many hosts, results (two a
// game) and last-section lines as they count, each copied once, straight into its section,
// taken as it is; lines after those are not read.
// A negative counter reads as 0, so its section is empty and the next one starts right after
// the sections before it; memory then agrees with what the next save writes.
// Raises "'<text>' is not a valid integer value" for the first counter line that is not an
// integer, and "List index out of bounds" when the file has fewer lines than the counters need.
THistory ReadHistory(std::string_view text);

// The file's text: the counters, then the hosts, the results and the last section, each line
// ended by CR LF.
String HistoryText(const THistoryCounters& counters, const TStringList& hosts, const TResults& results,
                   const TStringList& spare);
