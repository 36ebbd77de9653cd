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

UnicodeString UnicodeString::Arg(std::initializer_list<UnicodeString> values) const
{
    std::string text;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // A marker is "%" and one or two digits.
        std::size_t end = i + 1;
        std::size_t number = 0;
        if (utf8[i] == '%')
            while (end < utf8.size() && end < i + 3 && utf8[end] >= '0' && utf8[end] <= '9')
                number = number * 10 + std::size_t(utf8[end++] - '0');
        if (number >= 1 && number <= values.size()) {
            text += std::data(values)[number - 1].utf8;
            i = end;
        } else {
            text += utf8[i++];
        }
    }
    return FromUtf8(std::move(text));
}
