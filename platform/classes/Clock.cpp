// The time-of-day clock, on the local wall clock unless a test replaces it.
#include "Clock.h"

#include <QTime>

namespace {

constexpr double MillisecondsPerDay = 86'400'000.0;

TDateTime WallClock()
{
    return QTime::currentTime().msecsSinceStartOfDay() / MillisecondsPerDay;
}

std::function<TDateTime()>& Source()
{
    static std::function<TDateTime()> source = WallClock;
    return source;
}

} // namespace

TDateTime Time()
{
    return Source()();
}

void SetTimeSource(std::function<TDateTime()> source)
{
    Source() = source ? std::move(source) : std::function<TDateTime()>(WallClock);
}
