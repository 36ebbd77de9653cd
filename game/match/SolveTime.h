// Solve times: clock readings in days, tenths and hundredths of a second, and their texts.
#pragma once

#include "classes/Clock.h"
#include "classes/SysUtils.h"

#include <cstdint>

// The time from start to end, two readings of the time-of-day clock. A reading carries no
// date, so a solve that spans midnight comes out negative by one day; it gets the day back.
TDateTime Elapsed(TDateTime start, TDateTime end);

// Elapsed days in tenths or hundredths of a second, to the nearest integer, an exact half
// going to the even neighbour.
std::int32_t Tenths(TDateTime elapsed);
std::int32_t Hundredths(TDateTime elapsed);

// The running clock: whole seconds, a point and the tenths ("12.3").
String RunningTimeText(std::int32_t tenths);
// A final time: whole seconds, a point and two digits of hundredths ("12.05"); a negative
// time keeps its sign ("-0.07").
String FinalTimeText(std::int32_t hundredths);

