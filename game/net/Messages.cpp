// Encoding, decoding and splitting of the three messages.
#include "Messages.h"

#include <algorithm>

namespace {

bool StartsWith(const String& text, const char* prefix)
{
    return text.starts_with(prefix);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool StartsMessage(const String& text)
{
    return StartsWith(text, FinishPrefix) || StartsWith(text, ReplayPrefix) ||
           (!text.empty() && (text[0] == LitMark || text[0] == UnlitMark));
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
    if (end == digits || (end < text.size() && !StartsMessage(text.substr(end))))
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
