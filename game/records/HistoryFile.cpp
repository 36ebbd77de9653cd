// The history file's layout: counters first, then the sections they count.
#include "HistoryFile.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int NumHostsLine = 0;
constexpr int NumGamesLine = 1;
constexpr int NumSpareLine = 2;
constexpr std::int64_t FirstHostLine = 3;

std::int32_t ReadCounter(const TStringList& fileLines, int line)
{
    return std::max(StrToInt(fileLines.Strings(line)), std::int32_t{0});
}

// Copies count lines from first on. The bounds are 64-bit so that no counter can wrap them;
// the sections follow one another, so reading fails at the end of the list long before an
// index could leave the range of an int.
void CopySection(const TStringList& fileLines, std::int64_t first, std::int64_t count, TStringList& section)
{
    for (std::int64_t i = first; i < first + count; ++i)
        section.Add(fileLines.Strings(static_cast<int>(i)));
}

} // namespace

String HostEntry(const String& text)
{
    String entry;
    std::copy_if(text.begin(), text.end(), std::back_inserter(entry),
                 [](char c) { return c != '\r' && c != '\n' && c != '\0'; });
    return entry;
}

THistory ReadHistory(const TStringList& fileLines)
{
    THistory history;
    history.Counters.NumHosts = ReadCounter(fileLines, NumHostsLine);
    history.Counters.NumGames = ReadCounter(fileLines, NumGamesLine);
    history.Counters.NumSpare = ReadCounter(fileLines, NumSpareLine);

    const std::int64_t hostLines = history.Counters.NumHosts;
    const std::int64_t scoreLines = std::int64_t{LinesPerGame} * history.Counters.NumGames;
    const std::int64_t spareLines = history.Counters.NumSpare;
    CopySection(fileLines, FirstHostLine, hostLines, history.Hosts);
    CopySection(fileLines, FirstHostLine + hostLines, scoreLines, history.Scores);
    CopySection(fileLines, FirstHostLine + hostLines + scoreLines, spareLines, history.Spare);
    return history;
}

void WriteHistory(TStringList& fileLines, const THistoryCounters& counters, const TStringList& hosts,
                  const TStringList& scores, const TStringList& spare)
{
    fileLines.Add(IntToStr(counters.NumHosts));
    fileLines.Add(IntToStr(counters.NumGames));
    fileLines.Add(IntToStr(counters.NumSpare));
    fileLines.AddStrings(hosts);
    fileLines.AddStrings(scores);
    fileLines.AddStrings(spare);
}
