// The results as two lines a game.
#include "Results.h"

#include <utility>

TResults::TResults(TStringList lines) : lines(std::move(lines)) {}

TResult TResults::AtLine(int line) const
{
    return {lines.Strings(line), lines.Strings(line + 1)};
}

void TResults::AddNewest(const TResult& result)
{
    lines.Insert(0, result.AwayTime);
    lines.Insert(0, result.LocTime);
}
