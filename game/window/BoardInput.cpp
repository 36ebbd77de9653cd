// The two grids of the board window: accessors, the solve-board toggle and board mouse input.
#include "window/GameBoard.h"
#include "window/Geometry.h"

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

TColor Flipped(TColor color)
{
    return color == LightColors[0] ? LightColors[1] : LightColors[0];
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

void TGameBoard::SetAwayCell(int x, int y, std::uint8_t value)
{
    AwayPattern[CellIndex(x, y)] = value;
}

std::uint8_t TGameBoard::GetMode() const
{
    return Mode;
}

void TGameBoard::SetMode(std::uint8_t mode)
{
    Mode = mode;
}

void TGameBoard::ToggleSolveLight(int x, int y)
{
    if (x < 0 || x > BoardSize - 1 || y < 0 || y > BoardSize - 1)
        return;
    TShape* cell = AwayShapes[CellIndex(x, y)];
    if (cell->BrushColor() == LightColors[0]) {
        cell->SetBrushColor(LightColors[1]);
        ++NumLit;
    } else {
        cell->SetBrushColor(LightColors[0]);
        --NumLit;
    }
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
    const String hint = !fewest      ? String("Cannot be solved")
                        : *fewest == 1 ? String("Solvable in 1 press")
                                       : "Solvable in " + IntToStr(*fewest) + " presses";
    SolvableImg->SetHint(hint);
    NotSolvableImg->SetHint(hint);
}

void TGameBoard::FormMouseUp(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    if (GetMode() == BuildingMode) {
        const auto x = CellAlong(X);
        const auto y = CellAlong(Y);
        if (InSession && !PatternSent && x && y) {
            TShape* cell = LocShapes[CellIndex(*x, *y)];
            cell->SetBrushColor(Flipped(cell->BrushColor()));
            SetLocCell(*x, *y, GetLocCell(*x, *y) == 0 ? 1 : 0);
            ShowSolvability(IsSolvable());
            ShowFewestPresses();
        }
    }

    if (GetMode() == SolvingMode) {
        const auto x = CellAlong(X);
        const auto y = CellAlong(Y - BottomBoardTop);
        if (!x || !InSession || !y)
            return;
        ToggleSolveLight(*x, *y);
        ToggleSolveLight(*x + 1, *y);
        ToggleSolveLight(*x - 1, *y);
        ToggleSolveLight(*x, *y + 1);
        ToggleSolveLight(*x, *y - 1);
        if (NumLit != 0)
            return;
        EndSolve();
    }
}
