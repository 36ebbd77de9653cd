// The widening of 8-bit text into display text and the narrowing back, through Qt's strings.
#include "UnicodeString.h"

#include "Latin1.h"
#include "UnicodeQt.h"

#include <utility>

UnicodeString::UnicodeString(const String& latin1) : UnicodeString(ToUnicodeString(ToQString(latin1))) {}

UnicodeString UnicodeString::FromUtf8(std::string utf8)
{
    UnicodeString text;
    text.utf8 = std::move(utf8);
    return text;
}

String UnicodeString::ToLatin1() const
{
    return FromQString(ToQString(*this));
}
