// The board's records: loading and saving the history file, and remembering hosts.
#include "window/GameBoard.h"

#include "forms/Application.h"
#include "records/HistoryFile.h"

#include <utility>

namespace {

String SaveFailedText(const String& reason, const String& fileName)
{
    return reason + "; games and hosts are not kept while " + ExpandFileName(fileName) +
           " cannot be written: start LumaDuel with --history FILE to keep them in another file";
}

TStringList HostLines(const TComboItems& hosts)
{
    TStringList lines;
    for (int i = 0; i < hosts.Count(); ++i)
        lines.Add(hosts.Strings(i));
    return lines;
}

} // namespace

TStringList TGameBoard::LoadHistory()
{
    THistory history = ReadHistory(ReadTextFile(HistoryFileName, HistoryFileLimit));
    NumHosts = history.Counters.NumHosts;
    NumSpare = history.Counters.NumSpare;
    // The lists are still empty: they take the sections as read, without a copy.
    Results = std::move(history.Results);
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
    try {
        SaveTextFile(HistoryFileName, HistoryText({NumHosts, Results.Count(), NumSpare}, HostLines(eHost->Items()),
                                                  Results, SpareLines));
        SaveFailure.clear();
    } catch (const Exception& error) {
        // Play goes on without the file. The player is told once, after the handler that saved
        // has done the rest of its work; later saves try again without a word, and the next
        // one that succeeds writes everything memory holds.
        if (!SaveFailure.empty())
            return;
        SaveFailure = SaveFailedText(error.Message(), HistoryFileName);
        SaveFailedTimer->SetEnabled(true);
    }
}

void TGameBoard::SaveFailedTimerTimer(TObject*)
{
    SaveFailedTimer->SetEnabled(false);
    Application->ShowException(Exception(SaveFailure));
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
