// UnicodeString: text that a person reads (captions, labels, boxes, hints, accessible names),
// in Unicode. The wire, the history file and String stay 8-bit; they meet here, in one
// widening and one narrowing.
#pragma once

#include "SysUtils.h"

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

    friend bool operator==(const UnicodeString&, const UnicodeString&) = default;

private:
    std::string utf8;
};
