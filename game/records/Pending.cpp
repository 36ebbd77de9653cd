// Placeholder bodies so the program links while the records are being written.
#include "window/GameBoard.h"

void TGameBoard::RememberHost(String) {}
void TGameBoard::SaveHistory() {}
void TGameBoard::LoadHistory() {}
void TGameBoard::CreateScoreLabels() {}
void TGameBoard::ShowScores() {}
void TGameBoard::bScoresClick(TObject*) {}
void TGameBoard::UpDownScoresClick(TObject*, TUDBtnType) {}
