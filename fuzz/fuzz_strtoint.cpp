// Fuzz target: the text-to-integer conversion against a small reference written from its
// rules, and decimal text of any 32-bit value converting back to that value.
#include "FuzzTarget.h"

#include "classes/Exception.h"
#include "classes/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// The rules: leading blanks are skipped, then an optional "+" or "-", then digits, hexadecimal
// after "$", "x", "X", "0x" or "0X" and decimal otherwise; the text ends right after the
// digits, there is at least one, and the value lies in the 32-bit signed range.
std::optional<std::int64_t> Reference(const String& text)
{
    String rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    int base = 10;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"})
        if (rest.starts_with(prefix)) {
            base = 16;
            rest.erase(0, String(prefix).size());
            break;
        }
    if (rest.empty())
        return std::nullopt;

    const String digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (rest.find_first_not_of(digits) != String::npos)
        return std::nullopt;
    // Leading zeros change nothing; past eleven significant digits the value is out of range
    // in either base.
    rest.erase(0, std::min(rest.find_first_not_of('0'), rest.size() - 1));
    if (rest.size() > 11)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : rest)
        value = value * base + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> Converted(const String& text)
{
    try {
        return StrToInt(text);
    } catch (const Exception& e) {
        Require(e.Message() == "'" + text + "' is not a valid integer value",
                "a failed conversion names the text it could not convert");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);
    Require(Converted(text) == Reference(text), "the conversion follows its rules");

    TByteReader bytes(data, size);
    const auto value = static_cast<std::int32_t>(bytes.Word());
    const String decimal = IntToStr(value);
    Require(Converted(decimal) == value, "the decimal text of a value converts back to it");
    const std::size_t first = value < 0 ? 1 : 0;
    Require(first == 0 || decimal[0] == '-', "a negative value's text starts with a minus sign");
    Require(decimal.size() > first && decimal.find_first_not_of("0123456789", first) == String::npos,
            "after the sign there are only digits");
    Require(value == 0 || decimal[first] != '0', "decimal text has no leading zeros");
    return 0;
}
