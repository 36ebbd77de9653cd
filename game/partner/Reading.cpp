// The strict reading of a board's messages.
#include "Reading.h"

#include "classes/Exception.h"
#include "net/Messages.h"

#include <algorithm>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A finish carries no end mark, so FinishPiece uses this to tell whether the byte after its digits
// can begin another message.
bool StartsMessage(char c)
{
    return c == LitMark || c == UnlitMark || c == FinishPrefix[0] || c == ReplayText[0];
}

TPiece PatternPiece(const String& text)
{
    const std::size_t have = std::min(text.size(), PatternLength);
    // The search gives npos when every byte is a mark, which is never below have. A stray byte at
    // index 25 or later belongs to the next message and is left for the next call.
    if (text.find_first_not_of(String{LitMark, UnlitMark}) < have)
        return {TPieceKind::Invalid};
    if (have < PatternLength)
        return {TPieceKind::Unfinished};
    return {TPieceKind::Pattern, PatternLength, MaskOf(DecodePattern(text.substr(0, PatternLength)))};
}

TPiece ReplayPiece(const String& text)
{
    const String replay = ReplayText;
    const std::size_t have = std::min(text.size(), replay.size());
    // Comparing only the bytes at hand refuses "PLX" at once, while "PLAY" goes on to count as
    // unfinished.
    if (text.compare(0, have, replay, 0, have) != 0)
        return {TPieceKind::Invalid};
    if (have < replay.size())
        return {TPieceKind::Unfinished};
    return {TPieceKind::Replay, replay.size()};
}

TPiece FinishPiece(const String& text)
{
    const String prefix = FinishPrefix;
    const std::size_t have = std::min(text.size(), prefix.size());
    if (text.compare(0, have, prefix, 0, have) != 0)
        return {TPieceKind::Invalid};
    std::size_t end = have;
    if (end < text.size() && text[end] == '-')
        ++end;
    const std::size_t digits = end;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    // "D", "DO" and "DO-" stop here to wait for more bytes; past this check the prefix is known to
    // be whole.
    if (end == text.size() && end == digits)
        return {TPieceKind::Unfinished};
    if (end == digits || (end < text.size() && !StartsMessage(text[end])))
        return {TPieceKind::Invalid};
    const String time = text.substr(prefix.size(), end - prefix.size());
    std::int32_t hundredths = 0;
    try {
        hundredths = StrToInt(time);
    } catch (const Exception&) {
        // Left uncaught, the exception would reach TPartner::Guarded and end with ExitFailed
        // instead of ExitBadPeer.
        return {TPieceKind::Invalid};
    }
    // A board writes the number with IntToStr: no leading zeros, no plus, no "-0".
    if (IntToStr(hundredths) != time)
        return {TPieceKind::Invalid};
    return {TPieceKind::Finish, end, 0, hundredths};
}

} // namespace

// Needs at least one byte, which TPartner::TakeMessages checks before each call; the first byte
// alone picks the reader.
TPiece FirstMessage(const String& text)
{
    switch (text[0]) {
    case LitMark:
    case UnlitMark:
        return PatternPiece(text);
    case ReplayText[0]:
        return ReplayPiece(text);
    case FinishPrefix[0]:
        return FinishPiece(text);
    default:
        return {TPieceKind::Invalid};
    }
}
