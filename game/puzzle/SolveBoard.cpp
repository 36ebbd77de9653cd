// The bottom board: loading, showing and pressing the opponent's puzzle.
#include "SolveBoard.h"

#include <bit>

void TSolveBoard::Load(const TCells& cells)
{
    puzzle = MaskOf(cells);
    lit = puzzle;
    presses.clear();
}

void TSolveBoard::Show()
{
    // Starts again from the stored puzzle, so presses made before this neither change the lights
    // nor count.
    lit = puzzle;
    presses.clear();
    shown = true;
}

void TSolveBoard::Hide()
{
    shown = false;
}

TMask TSolveBoard::Press(int x, int y)
{
    const TMask flipped = PressFlips(x, y);
    // Flipping is its own inverse: pressing a cell twice restores the lights, yet both presses
    // stay in the list.
    lit ^= flipped;
    presses.push_back(CellIndex(x, y));
    return flipped;
}

TSolveCell TSolveBoard::Cell(int x, int y) const
{
    if (!shown)
        return TSolveCell::Hidden;
    return lit & CellBit(x, y) ? TSolveCell::Lit : TSolveCell::Dark;
}

std::int32_t TSolveBoard::NumLit() const
{
    return std::popcount(lit);
}
