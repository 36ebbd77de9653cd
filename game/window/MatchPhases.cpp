// The phases of a game: starting the solve, asking for another game, resetting for it.
#include "window/GameBoard.h"

#include "match/SolveTime.h"
#include "net/Messages.h"

void TGameBoard::bStartSolveClick(TObject*)
{
    SetMode(SolvingMode);
    NumLitLabel->SetCaption("0");
    Timer->SetEnabled(true);
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            AwayShapes[CellIndex(x, y)]->SetBrushColor(LightColors[AwayPattern[CellIndex(x, y)]]);
    SolveStart = Time();
    bStartSolve->SetEnabled(false);
}

void TGameBoard::bPlayAgainClick(TObject*)
{
    InPlaySock->SendStr(ReplayMessage());
    LocWantsReplay = true;
    if (AwayWantsReplay) {
        ResetGame();
        return;
    }
    AwayStatusLabel->SetCaption("Waiting for Opponent");
}

void TGameBoard::ResetGame()
{
    bSend->SetEnabled(false);
    bStartSolve->SetEnabled(false);
    AwayDone = false;
    LocDone = false;
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            LocShapes[CellIndex(x, y)]->SetBrushColor(LightColors[0]);
            AwayShapes[CellIndex(x, y)]->SetBrushColor(clGray);
            SetLocCell(x, y, 0);
        }
    AwayTimeLabel->SetCaption("");
    LocTimeLabel->SetCaption("");
    SetMode(BuildingMode);
    bPlayAgain->SetEnabled(false);
    AwayStatusLabel->SetCaption("New Game Started");
    AwayWantsReplay = false;
    LocWantsReplay = false;
    PatternSent = false;
    AwayReady = false;
    Timer->SetEnabled(false);
    if (NextPuzzleHeld) {
        NextPuzzleHeld = false;
        TakePuzzle(NextPuzzle);
    }
}
