// The solve clock, the local finish and the results of a game.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"

#include "match/SolveTime.h"
#include "net/Messages.h"

// Times the local solve from SolveStart, in tenths while it runs and in hundredths once it ends.
// EndSolve sends the finish and goes on to FinishGame only if Match says the game has ended;
// otherwise FinishGame runs from FinishReceived. It therefore needs SolveStart, SolveEnd and
// AwayTime all set, whichever side finished last.
void TGameBoard::TimerTimer(TObject*)
{
    const TDateTime now = Time();
    const std::int32_t t = Tenths(Elapsed(SolveStart, now));
    LocTimeLabel->SetCaption(RunningTimeText(t));
}

void TGameBoard::EndSolve()
{
    NumLitLabel->SetCaption(Translate("Solve", "Done!  Sending..."));
    Application->Announce(Translate("Solve", "Done!"));
    SolveEnd = Time();
    const std::int32_t h = Hundredths(Elapsed(SolveStart, SolveEnd));
    InPlaySock->SendStr(FinishMessage(h));
    const bool gameEnded = Match.EndSolve();
    Timer->SetEnabled(false);
    LocTimeLabel->SetCaption(FinalTimeText(h));
    TellClockRunning(false);
    if (gameEnded)
        FinishGame();
}

void TGameBoard::FinishGame()
{
    // Worked out again from the stored times, as a call from FinishReceived has no h from EndSolve
    // to use.
    const std::int32_t h = Hundredths(Elapsed(SolveStart, SolveEnd));
    LocTimeLabel->SetCaption(FinalTimeText(h));
    const std::int32_t a = StrToInt(AwayTime);
    AwayTimeLabel->SetCaption(FinalTimeText(a));
    Results.AddNewest({IntToStr(h), AwayTime});
    ++UnsavedGames;
    SaveHistory();
    ShowScores();
    RefreshStatistics();
    bPlayAgain->SetEnabled(true);
    bSend->SetEnabled(false);
    bStartSolve->SetEnabled(false);
    NumLitLabel->SetCaption("");
    AwayStatusLabel->SetCaption(Translate("Opponent", "Game Over"));
    OfferAnalysis(true);
    AnnounceResult(h, a);
}
