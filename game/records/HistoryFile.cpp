// The history file's layout: counters first, then the sections they count.
#include "HistoryFile.h"

#include "classes/Exception.h"
#include "classes/Translate.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The file's lines in order; asking past the last one fails as a list index would.
class TFileLines {
public:
    explicit TFileLines(std::string_view text) : reader(text) {}

    std::string_view Next()
    {
        std::string_view line;
        if (!reader.Next(line))
            throw Exception(Translate("Errors", "List index out of bounds").ToLatin1());
        return line;
    }

    // A negative counter reads as 0.
    std::int32_t Counter() { return std::max(StrToInt(String(Next())), std::int32_t{0}); }

    // Copies count lines into section, which first takes room for exactly the lines there
    // are: a look ahead finds how many follow and what they hold, without copying any. The
    // count is 64-bit so that no counter can wrap it.
    void Section(std::int64_t count, TStringList& section)
    {
        TLineReader ahead = reader;
        std::int64_t lines = 0;
        std::size_t bytes = 0;
        for (std::string_view line; lines < count && ahead.Next(line); ++lines)
            bytes += line.size();
        section.Reserve(int(lines), bytes);
        for (std::int64_t i = 0; i < count; ++i)
            section.Add(Next());
    }

private:
    TLineReader reader;
};

void AppendLine(String& text, const String& line)
{
    text += line;
    text += "\r\n";
}

} // namespace

String HostEntry(const String& text)
{
    String entry;
    std::copy_if(text.begin(), text.end(), std::back_inserter(entry),
                 [](char c) { return c != '\r' && c != '\n' && c != '\0'; });
    return entry;
}

bool AddRecentHost(TStringList& hosts, const String& host)
{
    if (hosts.IndexOf(host) >= 0)
        return false;
    hosts.Insert(0, host);
    if (hosts.Count() > MaxNewHosts)
        hosts.Delete(MaxNewHosts);
    return true;
}

THistory MergeHistory(THistory disk, const std::vector<TResult>& newGames, const std::vector<String>& newHosts)
{
    for (const TResult& game : newGames)
        disk.Results.AddNewest(game);
    for (const String& host : newHosts)
        AddRecentHost(disk.Hosts, host);
    disk.Counters = {disk.Hosts.Count(), disk.Results.Count(), disk.Spare.Count()};
    return disk;
}

THistory ReadHistory(std::string_view text)
{
    TFileLines lines(text);
    THistory history;
    history.Counters.NumHosts = lines.Counter();
    history.Counters.NumGames = lines.Counter();
    history.Counters.NumSpare = lines.Counter();
    lines.Section(history.Counters.NumHosts, history.Hosts);
    TStringList scores;
    lines.Section(std::int64_t{LinesPerGame} * history.Counters.NumGames, scores);
    history.Results = TResults(std::move(scores));
    lines.Section(history.Counters.NumSpare, history.Spare);
    return history;
}

String HistoryText(const THistoryCounters& counters, const TStringList& hosts, const TResults& results,
                   const TStringList& spare)
{
    String text;
    AppendLine(text, IntToStr(counters.NumHosts));
    AppendLine(text, IntToStr(counters.NumGames));
    AppendLine(text, IntToStr(counters.NumSpare));
    hosts.AppendText(text);
    results.AppendText(text);
    spare.AppendText(text);
    return text;
}
