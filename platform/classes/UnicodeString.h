// UnicodeString: text that a person reads (captions, labels, boxes, hints, accessible names),
// in Unicode. The wire, the history file and String stay 8-bit; they meet here, in one
// widening and one narrowing.
#pragma once

#include "SysUtils.h"

#include <initializer_list>
#include <string>

class UnicodeString {
public:
    UnicodeString() = default;
    // Text in UTF-8, as the program's literals are written.
    UnicodeString(const char* utf8) : utf8(utf8) {}
    // The program's 8-bit text, without loss: each byte is the Latin-1 character of its code.
    UnicodeString(const String& latin1);
    // Any UTF-8 bytes, NUL bytes included.
    static UnicodeString FromUtf8(std::string utf8);

    // Back to 8-bit text, a byte a character: the widening undone, and "?" for a character
    // outside Latin-1.
    String ToLatin1() const;
    const std::string& Utf8() const { return utf8; }
    bool empty() const { return utf8.empty(); }
    // The text with each place marker %1, %2, ... replaced by the value of that number, in
    // one pass, so a value that itself holds "%2" stays as it is. Translated sentences carry
    // what they name so: Translate(...).Arg({host, port}).
    UnicodeString Arg(std::initializer_list<UnicodeString> values) const;

    friend bool operator==(const UnicodeString&, const UnicodeString&) = default;

private:
    std::string utf8;
};
