// What a screen reader hears of the game besides its focus: the news of each step, in words.
#include "window/CellWords.h"
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"
#include "match/SolveTime.h"
#include "records/ScoreRows.h"

namespace {

// The running clock shows tenths, but a screen reader hears it at most once a second.
constexpr int ClockSpeechInterval = 1000;

// English has a form of its own for one; other languages take theirs from %n.
UnicodeString LightsLeftText(std::int32_t lit)
{
    return lit == 1 ? Translate("Speech", "1 light left") : Translate("Speech", "%n lights left", "", lit);
}

UnicodeString FasterText(TFasterSide faster)
{
    switch (faster) {
    case TFasterSide::Local:
        return Translate("Speech", "You were faster.");
    case TFasterSide::Away:
        return Translate("Speech", "The opponent was faster.");
    case TFasterSide::Neither:
        break;
    }
    return Translate("Speech", "Same time.");
}

// Both times of a game and who was faster; times in hundredths.
UnicodeString ResultText(std::int32_t loc, std::int32_t away)
{
    return Translate("Speech", "Your time %1, opponent's time %2. %3")
        .Arg({FinalTimeText(loc), FinalTimeText(away), FasterText(FasterSide(loc, away))});
}

} // namespace

// Once the clock stops, its last time is told at once, and a time set again is not told again.
void TGameBoard::TellClockRunning(bool running)
{
    LocTimeLabel->SetAccessibleInterval(running ? ClockSpeechInterval : 0);
}

// A press says the cell's new state in the words it reads under the cursor.
void TGameBoard::AnnouncePatternPress(int x, int y)
{
    Application->Announce(LightText(GetLocCell(x, y) == 1));
}

void TGameBoard::AnnounceSolvePress(int x, int y)
{
    Application->Announce(
        Translate("Speech", "%1, %2").Arg({SolveCellText(Solve.Cell(x, y)), LightsLeftText(Solve.NumLit())}));
}

void TGameBoard::AnnounceSolveStart()
{
    Application->Announce(Translate("Speech", "Solving, %1").Arg({LightsLeftText(Solve.NumLit())}));
}

void TGameBoard::AnnounceRequest()
{
    const String peer = InPlaySock->GetPeerAddr();
    Application->Announce(peer == NoPeerAddr ? Translate("Status", "Connection Requested")
                                             : Translate("Speech", "Connection Requested from %1").Arg({peer}));
}

void TGameBoard::AnnounceResult(std::int32_t loc, std::int32_t away)
{
    Application->Announce(Translate("Speech", "Game Over. %1").Arg({ResultText(loc, away)}));
}

void TGameBoard::AnnounceScores()
{
    const std::int32_t games = Results.Count();
    if (games == 0) {
        Application->Announce(Translate("Speech", "Scores: no games yet"));
        return;
    }
    const TResult newest = Results.AtLine(0);
    const UnicodeString last = ResultText(StrToInt(newest.LocTime), StrToInt(newest.AwayTime));
    Application->Announce(games == 1 ? Translate("Speech", "Scores: 1 game. Last game: %1").Arg({last})
                                     : Translate("Speech", "Scores: %n games. Last game: %1", "", games).Arg({last}));
}
