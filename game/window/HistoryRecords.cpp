// The board's history: loading and saving the history file, and remembering hosts.
#include "window/GameBoard.h"

#include "records/HistoryFile.h"

#include <utility>

namespace {

// A host list built by the program holds this many hosts; a longer hand-edited one keeps
// its length.
constexpr int MaxNewHosts = 10;

TStringList HostLines(const TComboItems& hosts)
{
    TStringList lines;
    for (int i = 0; i < hosts.Count(); ++i)
        lines.Add(hosts.Strings(i).ToLatin1());
    return lines;
}

} // namespace

TStringList TGameBoard::LoadHistory()
{
    THistory history = ReadHistory(ReadTextFile(HistoryFileName, HistoryFileLimit));
    NumHosts = history.Counters.NumHosts;
    NumGames = history.Counters.NumGames;
    NumSpare = history.Counters.NumSpare;
    // The lists are still empty: they take the sections as read, without a copy.
    ScoreLines = std::move(history.Scores);
    SpareLines = std::move(history.Spare);
    return std::move(history.Hosts);
}

void TGameBoard::ShowHosts(const TStringList& hosts)
{
    for (int i = 0; i < hosts.Count(); ++i)
        eHost->Items().Add(hosts.Strings(i));
}

void TGameBoard::SaveHistory()
{
    NumHosts = eHost->Items().Count();
    NumSpare = SpareLines.Count();
    SaveTextFile(HistoryFileName,
                 HistoryText({NumHosts, NumGames, NumSpare}, HostLines(eHost->Items()), ScoreLines, SpareLines));
}

void TGameBoard::RememberHost(String host)
{
    host = HostEntry(host);
    if (host.empty())
        return;
    if (eHost->Items().IndexOf(host) >= 0)
        return;
    eHost->Items().Insert(0, host);
    if (eHost->Items().Count() > MaxNewHosts)
        eHost->Items().Delete(MaxNewHosts);
    SaveHistory();
}
