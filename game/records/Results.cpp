// The results as two lines a game: the file's games shared, the newer ones after them.
#include "Results.h"

#include <utility>

TResults::TResults(TStringList lines) : older(std::make_shared<const TStringList>(std::move(lines))) {}

String TResults::Line(int line) const
{
    const int newerLines = static_cast<int>(newer.size()) * LinesPerGame;
    if (line >= 0 && line < newerLines) {
        const TResult& game = newer[newer.size() - 1 - std::size_t(line / LinesPerGame)];
        return line % LinesPerGame == 0 ? game.LocTime : game.AwayTime;
    }
    // An index outside the older lines raises as the list does.
    return older ? older->Strings(line - newerLines) : TStringList().Strings(line);
}

TResult TResults::AtLine(int line) const
{
    return {Line(line), Line(line + 1)};
}

void TResults::AddNewest(const TResult& result)
{
    newer.push_back(result);
}

TStringList TResults::Lines() const
{
    TStringList lines;
    for (int line = 0; line < Count() * LinesPerGame; ++line)
        lines.Add(Line(line));
    return lines;
}

void TResults::AppendText(String& text) const
{
    for (auto game = newer.rbegin(); game != newer.rend(); ++game) {
        text += game->LocTime;
        text += "\r\n";
        text += game->AwayTime;
        text += "\r\n";
    }
    if (older)
        older->AppendText(text);
}
