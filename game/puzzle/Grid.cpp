// Grids as masks, the solvability test on them, and the hit test.
#include "Grid.h"

namespace {

// A remainder of up to this many pixels within the pitch lies on the cell.
constexpr int LargestRemainder = 40;

} // namespace

TMask MaskOf(const TCells& cells)
{
    TMask lit = 0;
    for (int i = 0; i < CellCount; ++i)
        lit |= TMask(cells[i] == 1) << i;
    return lit;
}

TCells CellsOf(TMask lit)
{
    TCells cells{};
    for (int i = 0; i < CellCount; ++i)
        cells[i] = (lit >> i) & 1;
    return cells;
}

bool IsSolvablePattern(const TCells& cells)
{
    return IsSolvableMask(MaskOf(cells));
}

std::optional<int> CellAlong(int d)
{
    if (d < 0)
        return std::nullopt;
    const int q = d / CellPitch;
    const int r = d % CellPitch;
    if (q > BoardSize - 1 || r > LargestRemainder)
        return std::nullopt;
    return q;
}
