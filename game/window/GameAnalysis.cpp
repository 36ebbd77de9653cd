// After a game: the presses made against the fewest, for the puzzle solved and the one sent, and
// the fewest marked on the bottom board until the next game.
#include "window/GameBoard.h"

#include "classes/Translate.h"
#include "forms/Application.h"
#include "puzzle/SolveAnalysis.h"
#include "puzzle/Solver.h"

namespace {

// What a mark on the bottom board says to a screen reader.
UnicodeString BestSolutionMark()
{
    return Translate("Analysis", "in the best solution");
}

} // namespace

void TGameBoard::CreateAnalysisItems()
{
    AnalysisItem = StatusBarMenu->Add(Translate("Menu", "Game Analysis"), "",
                                      [this](TObject* sender) { AnalysisClick(sender); });
    BestSolutionItem = StatusBarMenu->Add(Translate("Menu", "Show the Best Solution"), "",
                                          [this](TObject* sender) { BestSolutionClick(sender); });
    // The menu comes before the boards, and no game has ended yet.
    StatusBarMenu->SetItemEnabled(AnalysisItem, false);
    StatusBarMenu->SetItemEnabled(BestSolutionItem, false);
}

UnicodeString TGameBoard::AnalysisText() const
{
    std::string lines;
    const auto addLine = [&lines](const UnicodeString& line) { lines += line.Utf8() + "\n"; };
    // English has a form of its own for one; other languages take theirs from %n.
    if (const auto solve = AnalyseSolve(Solve.Puzzle(), Solve.Presses())) {
        const UnicodeString pressed = solve->Made == 1
                                          ? Translate("Analysis", "You pressed 1 cell")
                                          : Translate("Analysis", "You pressed %n cells", "", solve->Made);
        addLine(solve->Made == solve->Fewest
                    ? Translate("Analysis", "%1, the fewest that solve it.").Arg({pressed})
                    : Translate("Analysis", "%1; %2 would have done.").Arg({pressed, IntToStr(solve->Fewest)}));
    }
    // Only a solvable pattern can be sent.
    if (const auto sent = FewestPresses(MaskOf(LocPattern)))
        addLine(*sent == 1 ? Translate("Analysis", "The puzzle you sent can be solved in 1 press.")
                           : Translate("Analysis", "The puzzle you sent can be solved in %n presses.", "", *sent));
    addLine("");
    return UnicodeString::FromUtf8(
        lines + Translate("Analysis", "Show the Best Solution marks the fewest presses on the bottom board.").Utf8());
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
            AwayBoard->SetMark(x, y, solve->Best & CellBit(x, y) ? BestSolutionMark() : UnicodeString());
    const UnicodeString marked = solve->Fewest == 1
                                     ? Translate("Analysis", "The best solution is marked: 1 cell")
                                     : Translate("Analysis", "The best solution is marked: %n cells", "", solve->Fewest);
    AwayBoard->SetAccessibleDescription(marked);
    // The marks change no cell's name, so a screen reader is told of them.
    Application->Announce(marked);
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
