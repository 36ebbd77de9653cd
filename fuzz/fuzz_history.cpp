// Fuzz target: the history file read from memory and through a real load and save in a
// temporary folder; every input loads or fails as the format allows, and what loads comes back.
#include "FuzzTarget.h"

#include "classes/Exception.h"
#include "records/HistoryFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder of our own under TMPDIR (or /tmp) for the whole run, removed when the run ends.
class TTemporaryFolder {
public:
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in pattern itself, so path may
    // take the name only after the call.
    TTemporaryFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumaduel-fuzz-XXXXXX";
        Require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        path = pattern;
    }
    ~TTemporaryFolder()
    {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

    fs::path path;
};

// The first call makes the folder and later calls return the same path, so each input overwrites
// the file of the one before.
const fs::path& HistoryPath()
{
    static const TTemporaryFolder folder;
    static const fs::path file = folder.path / HistoryFileName;
    return file;
}

std::vector<String> Items(const TStringList& list)
{
    std::vector<String> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Strings(i));
    return items;
}

bool Same(const THistory& a, const THistory& b)
{
    return a.Counters.NumHosts == b.Counters.NumHosts && a.Counters.NumGames == b.Counters.NumGames &&
           a.Counters.NumSpare == b.Counters.NumSpare && Items(a.Hosts) == Items(b.Hosts) &&
           Items(a.Results.Lines()) == Items(b.Results.Lines()) && Items(a.Spare) == Items(b.Spare);
}

// Asks StrToInt itself, so what counts as an integer here cannot drift from what that function
// accepts.
bool IsInteger(const String& text)
{
    try {
        StrToInt(text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// The errors the format allows for these lines: too few lines, or a counter line (one of the
// first three) that is not an integer, named with its text.
bool IsAllowedError(const String& message, const std::vector<String>& lines)
{
    if (message == "List index out of bounds")
        return true;
    // For lines "2", "x", "0" the message "'x' is not a valid integer value" passes, but the same
    // message about '2' does not, because 2 parses. The size check covers inputs of fewer than
    // three lines.
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
        if (message == "'" + lines[i] + "' is not a valid integer value" && !IsInteger(lines[i]))
            return true;
    return false;
}

// What the lines load as, or the message of the error they raise.
struct TOutcome {
    // Set when the lines loaded, and error is then empty; without a value, error holds the
    // message.
    std::optional<THistory> history;
    String error;
};

// Turns a raised Exception into a value, so that failures can be compared like loaded histories.
// Exceptions of other types pass through.
TOutcome Read(const String& text)
{
    try {
        return {ReadHistory(text), {}};
    } catch (const Exception& e) {
        return {std::nullopt, e.Message()};
    }
}

bool Same(const TOutcome& a, const TOutcome& b)
{
    if (a.history && b.history)
        return Same(*a.history, *b.history);
    // One side loaded and the other not counts as different; two failures match only with the same
    // message.
    return !a.history && !b.history && a.error == b.error;
}

void CheckLoaded(const THistory& history)
{
    const THistoryCounters& counters = history.Counters;
    Require(counters.NumHosts >= 0 && counters.NumGames >= 0 && counters.NumSpare >= 0,
            "loaded counters are not negative");
    Require(history.Hosts.Count() == counters.NumHosts, "as many hosts as counted");
    // Both sides are widened to 64 bits, so a large game count cannot overflow int in the product.
    Require(std::int64_t{history.Results.Lines().Count()} == std::int64_t{LinesPerGame} * counters.NumGames,
            "two result lines a game");
    Require(history.Spare.Count() == counters.NumSpare, "as many last-section lines as counted");
}

// Reads the bytes without ReadTextFile, so the check of a save does not lean on the loader. Binary
// mode keeps CR LF as written.
String FileContent(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    Require(bool(file), "the saved file can be read back");
    return String{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// Reads the input in memory first, and that outcome is the reference for the load from disk. What
// loaded is then written out, saved over the input's file and loaded again, and must equal the
// first load. Each step relies on the one before, and a broken property aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String content(reinterpret_cast<const char*>(data), size);
    const std::vector<String> lines = SplitLines(content);
    const TOutcome inMemory = Read(content);
    if (!inMemory.history)
        Require(IsAllowedError(inMemory.error, lines), "a file that does not load raises an error its format allows");
    else
        CheckLoaded(*inMemory.history);

    const fs::path& path = HistoryPath();
    const String name = path.string();
    {
        // The block closes the file before it is read back; the explicit flush brings a write
        // error to light here, not unnoticed in the destructor.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(content.data(), std::streamsize(content.size()));
        Require(bool(file.flush()), "the input can be written to the file");
    }
    const String loaded = ReadTextFile(name, HistoryFileLimit);
    Require(loaded == content, "reading the file gives its bytes");
    const TOutcome fromFile = Read(loaded);
    Require(Same(fromFile, inMemory), "the file loads as its text does in memory");
    // An input that does not load has nothing to save; its error was already checked above.
    if (!fromFile.history)
        return 0;

    const THistory& history = *fromFile.history;
    const String text = HistoryText(history.Counters, history.Hosts, history.Results, history.Spare);
    // Splitting and joining again leaves the text unchanged only if it already has the line ends
    // JoinLines writes.
    Require(text == JoinLines(SplitLines(text)), "the saved text ends every line with CR LF");
    SaveTextFile(name, text);
    Require(FileContent(path) == text, "the saved file holds the saved text");

    const TOutcome reloaded = Read(ReadTextFile(name, HistoryFileLimit));
    // Compares histories, not bytes: the saved text is never required to equal the input.
    Require(Same(reloaded, fromFile), "what loads saves and loads back the same");
    return 0;
}
