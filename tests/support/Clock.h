// The clock's units, and a clock that a test sets by hand.
#pragma once

#include "classes/Clock.h"

// A clock reading counts days.
constexpr double TenthsPerDay = 864'000.0;
constexpr double HundredthsPerDay = 8'640'000.0;

// The board's time of day while it lives: whatever the test last set.
class HandClock {
public:
    explicit HandClock(TDateTime start) : now(start)
    {
        SetTimeSource([this] { return now; });
    }
    ~HandClock() { SetTimeSource(nullptr); }

    HandClock(const HandClock&) = delete;
    HandClock& operator=(const HandClock&) = delete;

    void Set(TDateTime reading) { now = reading; }
    TDateTime Now() const { return now; }

private:
    TDateTime now;
};
