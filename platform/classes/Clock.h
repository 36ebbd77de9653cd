// The time-of-day clock: local wall-clock time since midnight, counted in days.
#pragma once

#include <functional>

using TDateTime = double;

// The current local time of day, from 0.0 at midnight towards 1.0.
TDateTime Time();

// Replaces the clock that Time() reads; an empty function restores the wall clock.
void SetTimeSource(std::function<TDateTime()> source);
