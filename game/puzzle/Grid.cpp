// The solvability test and the hit test.
#include "Grid.h"

namespace {

// A remainder of up to this many pixels within the pitch lies on the cell.
constexpr int LargestRemainder = 40;

void Flip(TCells& cells, int x, int y)
{
    std::uint8_t& cell = cells[CellIndex(x, y)];
    cell = cell == 0 ? 1 : 0;
}

} // namespace

bool IsSolvablePattern(const TCells& cells)
{
    // Chase the lights down: each lit cell of rows 0..3 is cleared by pressing the cell below
    // it. The cell itself is not read again, so only the flips of the press below are made.
    TCells work = cells;
    for (int y = 0; y < BoardSize - 1; ++y)
        for (int x = 0; x < BoardSize; ++x)
            if (work[CellIndex(x, y)] == 1) {
                Flip(work, x, y + 1);
                if (x > 0)
                    Flip(work, x - 1, y + 1);
                if (x < BoardSize - 1)
                    Flip(work, x + 1, y + 1);
                if (y < BoardSize - 2)
                    Flip(work, x, y + 2);
            }

    // What is left lies in the bottom row; it can be cleared exactly when both of these
    // sums are even.
    const auto r = [&](int x) { return int(work[CellIndex(x, BoardSize - 1)]); };
    const int a = r(1) + r(2) + r(3);
    const int b = r(0) + r(2) + r(4);
    return a % 2 == 0 && b % 2 == 0;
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
