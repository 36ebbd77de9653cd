// Fuzz target: a received text split into messages, and a pattern decoded from its bytes.
#include "FuzzTarget.h"

#include "net/Messages.h"

#include <string_view>
#include <utility>
#include <vector>

namespace {

// The pieces the receive handler acts on, one after the other, and the unfinished message it
// keeps for the next receive.
struct TSplit {
    std::vector<String> Pieces;
    String Left;
};

TSplit Split(const String& received)
{
    TSplit split{{}, received};
    split.Pieces = TakeMessages(split.Left);
    String rest = received;
    for (const String& piece : split.Pieces) {
        Require(!piece.empty() && rest.starts_with(piece), "every piece is a non-empty front of what is left");
        rest.erase(0, piece.size());
    }
    Require(rest == split.Left, "what is kept is what the pieces leave");
    Require(split.Left.empty() || IsUnfinishedMessage(split.Left) || IsOpenFinish(split.Left),
            "only an unfinished message or an open finish is kept");
    return split;
}

// The pieces once no more bytes come: the open finish at the end is taken too.
TSplit SplitAtEnd(const String& received)
{
    TSplit split = Split(received);
    for (String& piece : TakeMessagesAtEnd(split.Left))
        split.Pieces.push_back(std::move(piece));
    Require(!IsOpenFinish(split.Left), "no open finish is left once no more bytes come");
    return split;
}

// The pieces of text received in two parts, cut at cut, once no more bytes come.
TSplit SplitInTwo(const String& text, std::size_t cut)
{
    TSplit split;
    for (const std::string_view part : {std::string_view(text).substr(0, cut), std::string_view(text).substr(cut)})
        for (String& piece : TakeReceived(split.Left, part))
            split.Pieces.push_back(std::move(piece));
    for (String& piece : TakeMessagesAtEnd(split.Left))
        split.Pieces.push_back(std::move(piece));
    return split;
}

String Joined(const std::vector<String>& pieces)
{
    String text;
    for (const String& piece : pieces)
        text += piece;
    return text;
}

// Byte k of the text lights column k mod 5, row k div 5 when it is the lit mark; nothing else
// lights a cell.
void CheckDecoded(const String& text)
{
    const TCells cells = DecodePattern(text);
    int lit = 0;
    for (int k = 0; k < CellCount; ++k) {
        const std::uint8_t cell = cells[CellIndex(k % BoardSize, k / BoardSize)];
        Require(cell == 0 || cell == 1, "a decoded cell is 0 or 1");
        const bool marked = std::size_t(k) < text.size() && text[std::size_t(k)] == LitMark;
        Require(cell == (marked ? 1 : 0), "byte k decides the cell in column k mod 5, row k div 5");
        lit += cell;
    }
    Require(LitCount(cells) == lit, "the lit count counts the lit cells");
    Require(lit >= 0 && lit <= CellCount, "the lit count lies in 0..25");
}

// Whole messages of every kind, chosen by the fuzzer's bytes: one byte picks the kind, the
// next ones give a pattern's cells or a finish's time.
std::vector<String> WellFormedMessages(TByteReader& bytes)
{
    std::vector<String> messages;
    while (!bytes.AtEnd()) {
        switch (bytes.Byte() % 3) {
        case 0: {
            const std::uint32_t bits = bytes.Word();
            TCells cells{};
            for (int i = 0; i < CellCount; ++i)
                cells[std::size_t(i)] = bits >> i & 1;
            const String pattern = EncodePattern(cells);
            Require(pattern.size() == PatternLength, "a pattern message has 25 bytes");
            Require(DecodePattern(pattern) == cells, "a pattern decodes to the cells it was made from");
            messages.push_back(pattern);
            break;
        }
        case 1:
            messages.push_back(FinishMessage(static_cast<std::int32_t>(bytes.Word())));
            break;
        default:
            messages.push_back(ReplayMessage());
            break;
        }
    }
    return messages;
}

// A text that no message could start anywhere in: no pattern mark, no "D" and no "P", since
// even a lone "D" or "P" at the end may be the front of a finish or of a replay request still
// on its way.
String WithoutMessageStarts(const String& text)
{
    String kept;
    for (const char c : text)
        if (c != LitMark && c != UnlitMark && c != ReplayText[0] && c != FinishPrefix[0])
            kept += c;
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String received(reinterpret_cast<const char*>(data), size);

    const TSplit split = Split(received);
    Require(Joined(split.Pieces) + split.Left == received, "the pieces and what is kept join back to the text");
    CheckDecoded(received);
    for (const String& piece : split.Pieces)
        CheckDecoded(piece);

    TByteReader bytes(data, size);
    const std::vector<String> messages = WellFormedMessages(bytes);
    const String run = Joined(messages);
    const TSplit whole = SplitAtEnd(run);
    Require(whole.Pieces == messages && whole.Left.empty(), "a run of whole messages splits into exactly those messages");
    const TSplit cut = SplitInTwo(run, run.empty() ? 0 : size % (run.size() + 1));
    Require(cut.Pieces == messages && cut.Left.empty(), "a run of whole messages cut by a receive splits alike");

    for (const String& message : messages)
        if (IsFinishMessage(message))
            Require(SplitAtEnd(message).Pieces == std::vector<String>{message}, "a lone finish message stays whole");
    const String finish = FinishPrefix + WithoutMessageStarts(received);
    Require(SplitAtEnd(finish).Pieces == std::vector<String>{finish},
            "a lone finish stays whole whatever its time text holds");
    return 0;
}
