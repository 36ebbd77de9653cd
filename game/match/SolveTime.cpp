// Solve-time units and formats.
#include "SolveTime.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double TenthsPerDay = 864'000.0;
constexpr double HundredthsPerDay = 8'640'000.0;

// Rounds to the nearest integer with halves to the even neighbour, whatever rounding mode
// someone else left set.
std::int32_t RoundHalfEven(double value)
{
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<std::int32_t>(rounded);
}

// Whole units, a point, and the fraction as exactly digits digits; the sign goes in front.
String FixedText(std::int32_t value, std::int64_t unitsPerSecond, int digits)
{
    const std::int64_t magnitude = std::llabs(std::int64_t{value});
    const String fraction = IntToStr(magnitude % unitsPerSecond);
    // Built front to back by appending: gcc 12 at -O3 takes the inserts of a prefix
    // concatenation for an overlapping copy (-Wrestrict).
    String text = value < 0 ? "-" : "";
    text += IntToStr(magnitude / unitsPerSecond);
    text += '.';
    text.append(static_cast<std::size_t>(digits) - fraction.size(), '0');
    text += fraction;
    return text;
}

} // namespace

TDateTime Elapsed(TDateTime start, TDateTime end)
{
    const TDateTime difference = end - start;
    return difference < 0 ? difference + 1.0 : difference;
}

std::int32_t Tenths(TDateTime elapsed)
{
    return RoundHalfEven(elapsed * TenthsPerDay);
}

std::int32_t Hundredths(TDateTime elapsed)
{
    return RoundHalfEven(elapsed * HundredthsPerDay);
}

String RunningTimeText(std::int32_t tenths)
{
    return FixedText(tenths, 10, 1);
}

String FinalTimeText(std::int32_t hundredths)
{
    return FixedText(hundredths, 100, 2);
}
