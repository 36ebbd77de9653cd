// 8-bit strings, the integer conversions of the class library, and where files live.
#pragma once

#include <cstdint>
#include <string>

// Text is 8-bit: one char per byte, as on the wire and in the history file.
using String = std::string;

// Decimal text of a value: a minus sign when negative, no leading zeros, no blanks.
String IntToStr(std::int64_t value);

// Text to a 32-bit signed integer. Leading blanks are skipped, then an optional sign, then
// decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X". Nothing may follow
// the digits. Raises Exception "'<text>' is not a valid integer value" otherwise, and when
// the value lies outside the 32-bit signed range.
std::int32_t StrToInt(const String& text);
// The same conversion without the exception: false, and value untouched, where StrToInt raises.
bool TryStrToInt(const String& text, std::int32_t& value);

// True when name is an existing file; false for a directory or nothing at all.
bool FileExists(const String& name);

// The full path of a file name, taken from the current directory when it is relative.
String ExpandFileName(const String& name);

// Where a program keeps its state between runs: $XDG_STATE_HOME/<program>, or
// $HOME/.local/state/<program> when XDG_STATE_HOME is unset, empty or not an absolute path.
String StateDirectory(const String& program);

// Creates the directory and whatever parents it lacks; true when it exists afterwards.
bool ForceDirectories(const String& directory);
