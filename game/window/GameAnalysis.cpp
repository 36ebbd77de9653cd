// After a game: the presses made against the fewest, for the puzzle solved and the one sent, and
// the fewest marked on the bottom board until the next game.
#include "window/GameBoard.h"

#include "forms/Application.h"
#include "puzzle/SolveAnalysis.h"
#include "puzzle/Solver.h"

namespace {

// What a mark on the bottom board says to a screen reader.
const UnicodeString BestSolutionMark = "in the best solution";

String CellsText(int count)
{
    return count == 1 ? String("1 cell") : IntToStr(count) + " cells";
}

String PressesText(int count)
{
    return count == 1 ? String("1 press") : IntToStr(count) + " presses";
}

} // namespace

void TGameBoard::CreateAnalysisItems()
{
    AnalysisItem = StatusBarMenu->Add("Game Analysis", "", [this](TObject* sender) { AnalysisClick(sender); });
    BestSolutionItem =
        StatusBarMenu->Add("Show the Best Solution", "", [this](TObject* sender) { BestSolutionClick(sender); });
    // The menu comes before the boards, and no game has ended yet.
    StatusBarMenu->SetItemEnabled(AnalysisItem, false);
    StatusBarMenu->SetItemEnabled(BestSolutionItem, false);
}

UnicodeString TGameBoard::AnalysisText() const
{
    String text;
    if (const auto solve = AnalyseSolve(Solve.Puzzle(), Solve.Presses())) {
        text = "You pressed " + CellsText(solve->Made) +
               (solve->Made == solve->Fewest ? String(", the fewest that solve it.\n")
                                             : "; " + IntToStr(solve->Fewest) + " would have done.\n");
    }
    // Only a solvable pattern can be sent.
    if (const auto sent = FewestPresses(MaskOf(LocPattern)))
        text += "The puzzle you sent can be solved in " + PressesText(*sent) + ".\n";
    text += "\nShow the Best Solution marks the fewest presses on the bottom board.";
    return text;
}

void TGameBoard::AnalysisClick(TObject*)
{
    Application->MessageBox(AnalysisText());
}

void TGameBoard::BestSolutionClick(TObject*)
{
    const auto solve = AnalyseSolve(Solve.Puzzle(), Solve.Presses());
    if (!solve)
        return;
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            AwayBoard->SetMark(x, y, solve->Best & CellBit(x, y) ? BestSolutionMark : UnicodeString());
    AwayBoard->SetAccessibleDescription("The best solution is marked: " + CellsText(solve->Fewest));
}

void TGameBoard::OfferAnalysis(bool offered)
{
    StatusBarMenu->SetItemEnabled(AnalysisItem, offered);
    StatusBarMenu->SetItemEnabled(BestSolutionItem, offered);
    if (offered)
        return;
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            AwayBoard->SetMark(x, y, UnicodeString());
    AwayBoard->SetAccessibleDescription("");
}
