// The phases of a game on the board: starting the solve, asking for another game, resetting for it.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"

#include "match/SolveTime.h"
#include "net/Messages.h"

// Each step of a game goes through Match first or takes its answer, and the buttons, labels, clock
// and solve cells are then set to suit. A replay asked for here resets the board at once only if
// Match answers Reset; otherwise the board waits, and the reset comes from ReplayReceived.
// SolveStart, set here, is what every later time of the game is measured from.
void TGameBoard::bStartSolveClick(TObject*)
{
    Match.StartSolving();
    NumLitLabel->SetCaption("0");
    TellClockRunning(true);
    Timer->SetEnabled(true);
    Solve.Show();
    ShowSolveCells(AllCells);
    SolveStart = Time();
    bStartSolve->SetEnabled(false);
    AnnounceSolveStart();
}

void TGameBoard::bPlayAgainClick(TObject*)
{
    InPlaySock->SendStr(ReplayMessage());
    if (Match.PlayAgain() == TPlayAgainStep::Reset) {
        ResetGame();
        return;
    }
    AwayStatusLabel->SetCaption(Translate("Opponent", "Waiting for Opponent"));
    Application->Announce(Translate("Opponent", "Waiting for Opponent"));
}

void TGameBoard::ResetGame()
{
    bSend->SetEnabled(false);
    bStartSolve->SetEnabled(false);
    // Kept until the end of the reset: PuzzleReceived loads the puzzle, changes the opponent's
    // status and may enable bStartSolve, which the lines between would undo.
    const std::optional<TCells> nextPuzzle = Match.Reset();
    Solve.Hide();
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            SetLocCell(x, y, 0);
            LocShapes[CellIndex(x, y)]->SetBrushColor(LightColors[0]);
        }
    ShowSolveCells(AllCells);
    OfferAnalysis(false);
    AwayTimeLabel->SetCaption("");
    LocTimeLabel->SetCaption("");
    bPlayAgain->SetEnabled(false);
    AwayStatusLabel->SetCaption(Translate("Opponent", "New Game Started"));
    Application->Announce(Translate("Opponent", "New Game Started"));
    Timer->SetEnabled(false);
    TellClockRunning(false);
    if (nextPuzzle)
        PuzzleReceived(*nextPuzzle);
}
