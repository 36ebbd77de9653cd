// Encoding, decoding and splitting of the three messages.
#include "Messages.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

bool StartsWith(const String& text, const char* prefix)
{
    return text.starts_with(prefix);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first count bytes of text are all pattern marks.
bool IsPatternRun(const String& text, std::size_t count)
{
    return count > 0 && count <= text.size() &&
           std::all_of(text.begin(), text.begin() + std::ptrdiff_t(count),
                       [](char c) { return c == LitMark || c == UnlitMark; });
}

// Text that a finish can be followed by: another finish, a replay request or a pattern, whole
// or cut short by the end of the receive. None of these can ever be read as the end of a time
// text, so a finish that stands alone is never split, whatever its time text holds.
bool StartsFollowingMessage(const String& text)
{
    const String replay = ReplayText;
    const bool finish = (StartsWith(text, FinishPrefix) && text.size() > 2 && (text[2] == '-' || IsDigit(text[2]))) ||
                        IsOpenFinish(text);
    const bool replayRequest = StartsWith(text, ReplayText) || (!text.empty() && replay.starts_with(text));
    return finish || replayRequest || IsPatternRun(text, std::min(text.size(), PatternLength));
}

// A finish is "DO", an optional minus sign and at least one digit, and it ends there only
// when nothing or another message follows; 0 when text starts no such finish. Anything
// else after the digits belongs to the time text, as a lone finish always kept it.
std::size_t FinishLength(const String& text)
{
    std::size_t end = String(FinishPrefix).size();
    if (end < text.size() && text[end] == '-')
        ++end;
    const std::size_t digits = end;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    if (end == digits || (end < text.size() && !StartsFollowingMessage(text.substr(end))))
        return 0;
    return end;
}

} // namespace

String EncodePattern(const TCells& cells)
{
    String text;
    for (int y = 0; y < BoardSize; ++y)
        for (int x = 0; x < BoardSize; ++x)
            text += cells[CellIndex(x, y)] == 1 ? LitMark : UnlitMark;
    return text;
}

TCells DecodePattern(const String& text)
{
    TCells cells{};
    for (int k = 0; k < CellCount; ++k)
        cells[CellIndex(k % BoardSize, k / BoardSize)] = std::size_t(k) < text.size() && text[k] == LitMark ? 1 : 0;
    return cells;
}

int LitCount(const TCells& cells)
{
    return int(std::count(cells.begin(), cells.end(), 1));
}

String FinishMessage(std::int32_t hundredths)
{
    return FinishPrefix + IntToStr(hundredths);
}

String ReplayMessage()
{
    return ReplayText;
}

bool IsFinishMessage(const String& text)
{
    return StartsWith(text, FinishPrefix);
}

bool IsReplayMessage(const String& text)
{
    return StartsWith(text, ReplayPrefix);
}

bool IsPatternMessage(const String& text)
{
    return !text.empty() && (text[0] == LitMark || text[0] == UnlitMark);
}

String FinishTime(const String& text)
{
    return text.substr(String(FinishPrefix).size());
}

std::size_t MessageLength(const String& text)
{
    std::size_t whole = 0;
    if (IsFinishMessage(text))
        whole = FinishLength(text);
    else if (StartsWith(text, ReplayText))
        whole = String(ReplayText).size();
    else if (IsPatternMessage(text) && text.size() >= PatternLength)
        whole = PatternLength;
    return whole > 0 ? whole : text.size();
}

bool IsOpenFinish(const String& text)
{
    const String prefix = FinishPrefix;
    if (text.empty() || text.size() > LongestOpenFinish)
        return false;
    if (text.size() <= prefix.size())
        return prefix.starts_with(text);
    if (!StartsWith(text, FinishPrefix))
        return false;
    const std::size_t digits = text[prefix.size()] == '-' ? prefix.size() + 1 : prefix.size();
    return std::all_of(text.begin() + std::ptrdiff_t(digits), text.end(), IsDigit);
}

bool IsUnfinishedMessage(const String& text)
{
    const String replay = ReplayText;
    return (text.size() < PatternLength && IsPatternRun(text, text.size())) ||
           (!text.empty() && text.size() < replay.size() && replay.starts_with(text));
}

std::vector<String> TakeMessages(String& text)
{
    std::vector<String> messages;
    std::size_t start = 0;
    while (start < text.size()) {
        const String rest = text.substr(start);
        if (IsUnfinishedMessage(rest) || IsOpenFinish(rest))
            break;
        const std::size_t length = MessageLength(rest);
        messages.push_back(rest.substr(0, length));
        start += length;
    }
    text.erase(0, start);
    return messages;
}

std::vector<String> TakeReceived(String& kept, std::string_view received)
{
    std::vector<String> messages;
    // A finish left open by the receive before ends where these bytes cannot go on with it.
    if (!received.empty() && IsOpenFinish(kept) && !IsOpenFinish(kept + received.front()))
        messages = TakeMessagesAtEnd(kept);
    kept.append(received);
    for (String& message : TakeMessages(kept))
        messages.push_back(std::move(message));
    return messages;
}

std::vector<String> TakeMessagesAtEnd(String& text)
{
    std::vector<String> messages = TakeMessages(text);
    if (IsOpenFinish(text))
        messages.push_back(std::exchange(text, String()));
    return messages;
}
