// Board input: the own pattern's cells and indicators, the bottom board's presses, and the mouse on both.
#include "window/GameBoard.h"
#include "window/Geometry.h"

#include "classes/Translate.h"

#include "puzzle/Solver.h"

const TColor LightColors[2] = {clBlack, clWhite};

namespace {

// How the two indicator ovals show the outcome of the solvability test.
struct TIndicatorStyle {
    TColor Brush;
    TPenStyle PenStyle;
    int PenWidth;
};

constexpr TIndicatorStyle SolvableHighlighted{clGreen, TPenStyle::psDot, 5};
constexpr TIndicatorStyle SolvableDimmed{clGray, TPenStyle::psSolid, 2};
constexpr TIndicatorStyle NotSolvableHighlighted{clRed, TPenStyle::psDot, 5};
constexpr TIndicatorStyle NotSolvableDimmed{clGray, TPenStyle::psSolid, 2};

void ApplyStyle(TShape* indicator, const TIndicatorStyle& style)
{
    indicator->SetBrushColor(style.Brush);
    indicator->SetPenStyle(style.PenStyle);
    indicator->SetPenWidth(style.PenWidth);
}

} // namespace

void TGameBoard::SetLocCell(int x, int y, std::uint8_t value)
{
    LocPattern[CellIndex(x, y)] = value;
}

std::uint8_t TGameBoard::GetLocCell(int x, int y) const
{
    return LocPattern[CellIndex(x, y)];
}

namespace {

// The hidden puzzle is gray; once shown, each cell has its light's colour.
TColor SolveCellColor(TSolveCell cell)
{
    switch (cell) {
    case TSolveCell::Lit:
        return LightColors[1];
    case TSolveCell::Dark:
        return LightColors[0];
    case TSolveCell::Hidden:
        break;
    }
    return clGray;
}

} // namespace

void TGameBoard::ShowSolveCells(TMask cells)
{
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            if (cells & CellBit(x, y))
                AwayShapes[CellIndex(x, y)]->SetBrushColor(SolveCellColor(Solve.Cell(x, y)));
}

void TGameBoard::PressSolveCell(int x, int y)
{
    ShowSolveCells(Solve.Press(x, y));
}

bool TGameBoard::IsSolvable() const
{
    return IsSolvablePattern(LocPattern);
}

void TGameBoard::ShowSolvability(bool solvable)
{
    ApplyStyle(SolvableImg, solvable ? SolvableHighlighted : SolvableDimmed);
    ApplyStyle(NotSolvableImg, solvable ? NotSolvableDimmed : NotSolvableHighlighted);
    bSend->SetEnabled(solvable);
}

// The indicators' tooltip says how hard the drawn pattern is for the opponent.
void TGameBoard::ShowFewestPresses()
{
    const auto fewest = FewestPresses(MaskOf(LocPattern));
    // English has a form of its own for one; other languages take theirs from %n.
    const UnicodeString hint = !fewest      ? Translate("Window", "Cannot be solved")
                               : *fewest == 1 ? Translate("Window", "Solvable in 1 press")
                                              : Translate("Window", "Solvable in %n presses", "", *fewest);
    SolvableImg->SetHint(hint);
    NotSolvableImg->SetHint(hint);
}

void TGameBoard::FormMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (Match.Mode == BuildingMode) {
        const auto x = CellAlong(X);
        const auto y = CellAlong(Y);
        if (Match.CanBuild() && x && y) {
            SetLocCell(*x, *y, GetLocCell(*x, *y) == 0 ? 1 : 0);
            LocShapes[CellIndex(*x, *y)]->SetBrushColor(LightColors[GetLocCell(*x, *y)]);
            ShowSolvability(IsSolvable());
            ShowFewestPresses();
            AnnouncePatternPress(*x, *y);
        }
    }

    if (Match.Mode == SolvingMode) {
        const auto x = CellAlong(X);
        const auto y = CellAlong(Y - BottomBoardTop);
        if (!x || !Match.CanSolve() || !y)
            return;
        PressSolveCell(*x, *y);
        AnnounceSolvePress(*x, *y);
        if (Solve.NumLit() != 0)
            return;
        EndSolve();
    }
}
