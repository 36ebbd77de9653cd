// The board's records: loading and saving the history file, and remembering hosts.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"
#include "records/HistoryFile.h"

#include <memory>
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

namespace {

// What a save writes: the file as it is now, which another copy may have written since this
// copy's last save, with the games and hosts no save of this copy has written yet. A file that
// no longer reads as a history, or none, is written over with what this copy held when it
// asked for the save, as every save once did.
THistory HistoryToSave(const std::optional<String>& onDisk, const std::vector<TResult>& games,
                       const std::vector<String>& hosts, const THistory& own)
{
    if (onDisk) {
        try {
            return MergeHistory(ReadHistory(*onDisk), games, hosts);
        } catch (const Exception&) {
        }
    }
    return own;
}

} // namespace

std::vector<TResult> TGameBoard::UnsavedResults() const
{
    std::vector<TResult> games;
    for (std::int32_t i = UnsavedGames - 1; i >= 0; --i)
        games.push_back(Results.AtLine(LinesPerGame * i));
    return games;
}

// The save runs on Saver's thread, on copies: the results share what the file held and copy
// only this run's games, so handing them over costs the window next to nothing however long
// the history. Saves land in the order they were asked for, each one merging into what the
// one before wrote.
void TGameBoard::SaveHistory()
{
    NumHosts = eHost->Items().Count();
    NumSpare = SpareLines.Count();
    TAdditions posted{UnsavedResults(), UnsavedHosts};
    UnsavedGames = 0;
    UnsavedHosts.clear();
    if (!Unwritten)
        Unwritten = std::make_shared<TAdditions>();

    auto saved = std::make_shared<std::optional<THistory>>();
    auto failure = std::make_shared<String>();
    Saver->Post(
        [fileName = String(HistoryFileName), unwritten = Unwritten, added = posted, own = OwnHistory(), saved,
         failure] {
            unwritten->Games.insert(unwritten->Games.end(), added.Games.begin(), added.Games.end());
            unwritten->Hosts.insert(unwritten->Hosts.end(), added.Hosts.begin(), added.Hosts.end());
            try {
                UpdateTextFile(fileName, HistoryFileLimit, [&](const std::optional<String>& onDisk) {
                    *saved = HistoryToSave(onDisk, unwritten->Games, unwritten->Hosts, own);
                    const THistory& history = **saved;
                    return HistoryText(history.Counters, history.Hosts, history.Results, history.Spare);
                });
            } catch (const Exception& error) {
                saved->reset();
                *failure = error.Message();
                return;
            }
            unwritten->Games.clear();
            unwritten->Hosts.clear();
        },
        [this, saved, failure] { SaveDone(*saved, *failure); });
    PostedSaves.push_back(std::move(posted));
}

void TGameBoard::SaveDone(const std::optional<THistory>& saved, const String& failure)
{
    PostedSaves.pop_front();
    if (!saved) {
        // Play goes on without the file. The player is told once; later saves try again without
        // a word, and the next one that succeeds writes every game and host this copy added.
        if (!SaveFailure.empty())
            return;
        SaveFailure = SaveFailedText(failure, HistoryFileName);
        SaveFailedTimer->SetEnabled(true);
        return;
    }
    SaveFailure.clear();
    // Memory holds what the file holds now, the other copies' games and hosts included, and
    // on top of it what this copy added since it asked for this save.
    std::vector<TResult> later;
    for (const TAdditions& next : PostedSaves)
        later.insert(later.end(), next.Games.begin(), next.Games.end());
    const std::vector<TResult> unsaved = UnsavedResults();
    later.insert(later.end(), unsaved.begin(), unsaved.end());
    TStringList hosts = saved->Hosts;
    for (const TAdditions& next : PostedSaves)
        for (const String& host : next.Hosts)
            AddRecentHost(hosts, host);
    for (const String& host : UnsavedHosts)
        AddRecentHost(hosts, host);
    const std::int32_t shown = Results.Count();
    // The results replaced may hold the last share of a long history's lines, whose release
    // keeps a thread busy for milliseconds: it happens on the saver's thread.
    auto replaced = std::make_shared<TResults>(std::exchange(Results, saved->Results));
    Saver->Post([replaced = std::move(replaced)]() mutable { replaced.reset(); }, [] {});
    for (const TResult& game : later)
        Results.AddNewest(game);
    SpareLines = saved->Spare;
    NumHosts = hosts.Count();
    NumSpare = SpareLines.Count();
    ShowHosts(hosts);
    // Another copy's games came in with the file: the panel shows them as well.
    if (Results.Count() != shown)
        ShowScores();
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
