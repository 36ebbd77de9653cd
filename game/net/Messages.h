// The three messages between two copies: pattern, finish and replay, and where one ends.
#pragma once

#include "classes/SysUtils.h"
#include "puzzle/Grid.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr char LitMark = 'X';
constexpr char UnlitMark = 'O';
constexpr std::size_t PatternLength = CellCount;
constexpr const char* FinishPrefix = "DO";
constexpr const char* ReplayText = "PLAYAGAIN";
// Only this much of a text identifies a replay request; the rest of it is never looked at.
constexpr const char* ReplayPrefix = "PL";

// The pattern message: one mark per cell, rows from the top, each row from the left.
String EncodePattern(const TCells& cells);
// The cells a text gives as a pattern: byte k lights column k mod 5, row k div 5 when it is
// LitMark; cells past the end of a short text stay unlit, bytes past the 25th are ignored.
TCells DecodePattern(const String& text);
int LitCount(const TCells& cells);

// "DO" and the solve time in hundredths.
String FinishMessage(std::int32_t hundredths);
String ReplayMessage();

// The tests a received text is put to; each looks at its start only.
bool IsFinishMessage(const String& text);
bool IsReplayMessage(const String& text);
bool IsPatternMessage(const String& text);
// Everything after "DO", exactly as received.
String FinishTime(const String& text);

// How many bytes at the start of text make one whole message: 25 for a pattern, 9 for
// "PLAYAGAIN", "DO" with a sign and digits for a finish that nothing or the start of another
// message follows. Text that starts no whole message is one text to the end.
std::size_t MessageLength(const String& text);
// Text that is the front of a pattern (fewer than 25 marks) or of "PLAYAGAIN": the rest of
// the message is still on its way.
bool IsUnfinishedMessage(const String& text);
// A finish, or the front of one, that may go on in the bytes that come next: "D", "DO",
// "DO-", or "DO", an optional minus and digits to the end of the text. A finish has no end
// of its own, so one that ends a receive is whole only when no digit follows. Longer than
// LongestOpenFinish it is taken as it stands, so that digits without end cannot pile up.
bool IsOpenFinish(const String& text);
constexpr std::size_t LongestOpenFinish = 64;
// How long an open finish waits for more bytes before it counts as whole. Pieces of one send
// follow each other within a fraction of that even over the internet, and the opponent's time
// shows at most this much later, well below the tenth of a second a person can notice.
constexpr int OpenFinishPatienceMs = 50;
// Takes the whole messages from the start of text, in order, and leaves in text only an
// unfinished message or an open finish at its end, to be joined to the bytes that come next.
std::vector<String> TakeMessages(String& text);
// Takes the whole messages and, when no more bytes come, the open finish at the end too.
std::vector<String> TakeMessagesAtEnd(String& text);
// Joins received bytes to what the receives before kept, and takes the whole messages: a
// finish that the last receive left open is whole if these bytes do not go on with it.
std::vector<String> TakeReceived(String& kept, std::string_view received);
