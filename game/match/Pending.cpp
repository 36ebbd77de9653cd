// Placeholder bodies so the program links while the match is being written.
#include "window/GameBoard.h"

void TGameBoard::bStartSolveClick(TObject*) {}
void TGameBoard::bPlayAgainClick(TObject*) {}
void TGameBoard::TimerTimer(TObject*) {}
void TGameBoard::EndSolve() {}
void TGameBoard::FinishGame() {}
void TGameBoard::ResetGame() {}
