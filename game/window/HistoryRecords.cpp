// The board's records: loading and saving the history file, and remembering hosts.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"
#include "records/HistoryFile.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

String SaveFailedText(const String& reason, const String& fileName)
{
    return Translate("Errors", "%1; games and hosts are not kept while %2 cannot be written: start LumaDuel with "
                               "--history FILE to keep them in another file")
        .Arg({reason, ExpandFileName(fileName)})
        .ToLatin1();
}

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
    NumSpare = history.Counters.NumSpare;
    // The lists are still empty: they take the sections as read, without a copy.
    Results = std::move(history.Results);
    SpareLines = std::move(history.Spare);
    return std::move(history.Hosts);
}

// Puts the hosts in the host box's list, where they differ from what it lists; the typed
// text stays as it is.
void TGameBoard::ShowHosts(const TStringList& hosts)
{
    TComboItems& items = eHost->Items();
    bool same = items.Count() == hosts.Count();
    for (int i = 0; same && i < hosts.Count(); ++i)
        same = items.Strings(i) == UnicodeString(hosts.Strings(i));
    if (same)
        return;
    const UnicodeString typed = eHost->Text();
    while (items.Count() > 0)
        items.Delete(items.Count() - 1);
    for (int i = 0; i < hosts.Count(); ++i)
        items.Add(hosts.Strings(i));
    eHost->SetText(typed);
}

// What this copy would write if the file held only what it knows itself.
THistory TGameBoard::OwnHistory() const
{
    return {{eHost->Items().Count(), Results.Count(), SpareLines.Count()}, HostLines(eHost->Items()), Results,
            SpareLines};
}

// What the save writes: the file as it is now, which another copy may have written since this
// one's last save, with the games and hosts this copy added since then. A file that no longer
// reads as a history is written over with what this copy holds, as every save once did.
THistory TGameBoard::HistoryToSave(const std::optional<String>& onDisk) const
{
    if (onDisk) {
        std::vector<TResult> games;
        for (std::int32_t i = UnsavedGames - 1; i >= 0; --i)
            games.push_back(Results.AtLine(LinesPerGame * i));
        try {
            return MergeHistory(ReadHistory(*onDisk), games, UnsavedHosts);
        } catch (const Exception&) {
        }
    }
    return OwnHistory();
}

void TGameBoard::SaveHistory()
{
    NumHosts = eHost->Items().Count();
    NumSpare = SpareLines.Count();
    std::optional<THistory> saved;
    try {
        UpdateTextFile(HistoryFileName, HistoryFileLimit, [&](const std::optional<String>& onDisk) {
            saved = HistoryToSave(onDisk);
            return HistoryText(saved->Counters, saved->Hosts, saved->Results, saved->Spare);
        });
        SaveFailure.clear();
    } catch (const Exception& error) {
        // Play goes on without the file. The player is told once, after the handler that saved
        // has done the rest of its work; later saves try again without a word, and the next
        // one that succeeds writes everything memory holds.
        if (!SaveFailure.empty())
            return;
        SaveFailure = SaveFailedText(error.Message(), HistoryFileName);
        SaveFailedTimer->SetEnabled(true);
        return;
    }
    // Memory holds what the file holds now, the other copies' games and hosts included.
    NumHosts = saved->Counters.NumHosts;
    NumSpare = saved->Counters.NumSpare;
    Results = std::move(saved->Results);
    SpareLines = std::move(saved->Spare);
    ShowHosts(saved->Hosts);
    UnsavedGames = 0;
    UnsavedHosts.clear();
}

void TGameBoard::SaveFailedTimerTimer(TObject*)
{
    SaveFailedTimer->SetEnabled(false);
    Application->ShowException(Exception(SaveFailure));
}

void TGameBoard::RememberHost(String host)
{
    host = HostEntry(host);
    if (host.empty() || host == PracticeAddress)
        return;
    TStringList hosts = HostLines(eHost->Items());
    if (!AddRecentHost(hosts, host))
        return;
    ShowHosts(hosts);
    UnsavedHosts.push_back(host);
    SaveHistory();
}
