// What a screen reader hears of the game besides its focus: the news of each step, in words.
#include "window/CellWords.h"
#include "window/GameBoard.h"

#include "forms/Application.h"
#include "match/SolveTime.h"
#include "records/ScoreRows.h"

namespace {

// The running clock shows tenths, but a screen reader hears it at most once a second.
constexpr int ClockSpeechInterval = 1000;

String LightsLeftText(std::int32_t lit)
{
    return lit == 1 ? String("1 light left") : IntToStr(lit) + " lights left";
}

String FasterText(TFasterSide faster)
{
    switch (faster) {
    case TFasterSide::Local:
        return "You were faster.";
    case TFasterSide::Away:
        return "The opponent was faster.";
    case TFasterSide::Neither:
        break;
    }
    return "Same time.";
}

// Both times of a game and who was faster; times in hundredths.
String ResultText(std::int32_t loc, std::int32_t away)
{
    return "Your time " + FinalTimeText(loc) + ", opponent's time " + FinalTimeText(away) + ". " +
           FasterText(FasterSide(loc, away));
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
    Application->Announce(SolveCellText(Solve.Cell(x, y)) + ", " + LightsLeftText(Solve.NumLit()));
}

void TGameBoard::AnnounceSolveStart()
{
    Application->Announce("Solving, " + LightsLeftText(Solve.NumLit()));
}

void TGameBoard::AnnounceRequest()
{
    const String peer = InPlaySock->GetPeerAddr();
    Application->Announce(peer == NoPeerAddr ? String("Connection Requested") : "Connection Requested from " + peer);
}

void TGameBoard::AnnounceResult(std::int32_t loc, std::int32_t away)
{
    Application->Announce("Game Over. " + ResultText(loc, away));
}

void TGameBoard::AnnounceScores()
{
    const std::int32_t games = Results.Count();
    if (games == 0) {
        Application->Announce("Scores: no games yet");
        return;
    }
    const TResult newest = Results.AtLine(0);
    Application->Announce("Scores: " + (games == 1 ? String("1 game") : IntToStr(games) + " games") +
                          ". Last game: " + ResultText(StrToInt(newest.LocTime), StrToInt(newest.AwayTime)));
}
