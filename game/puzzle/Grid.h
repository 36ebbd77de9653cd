// The 5 x 5 grid of lights: cell index, masks and the solvability test.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

constexpr int BoardSize = 5;
constexpr int CellCount = BoardSize * BoardSize;

// Cell values, one byte a cell: 0 dark, 1 lit, stored at CellIndex(x, y).
using TCells = std::array<std::uint8_t, CellCount>;

// Column x (0..4, left to right) and row y (0..4, top to bottom); column 0 comes first.
constexpr int CellIndex(int x, int y)
{
    return x * BoardSize + y;
}

// A grid as 25 bits: bit CellIndex(x, y) is set for a lit cell (or, for a set of presses, for a
// pressed cell).
using TMask = std::uint32_t;
constexpr TMask AllCells = (TMask(1) << CellCount) - 1;

constexpr TMask CellBit(int x, int y)
{
    return TMask(1) << CellIndex(x, y);
}

// The cells a press of (x, y) flips: the cell and its orthogonal neighbours on the grid.
constexpr TMask PressFlips(int x, int y)
{
    TMask mask = CellBit(x, y);
    if (x > 0)
        mask |= CellBit(x - 1, y);
    if (x < BoardSize - 1)
        mask |= CellBit(x + 1, y);
    if (y > 0)
        mask |= CellBit(x, y - 1);
    if (y < BoardSize - 1)
        mask |= CellBit(x, y + 1);
    return mask;
}

// Chases the lights down: each lit cell of rows 0..3 is cleared by pressing the cell below it,
// so only the bottom row can stay lit. The chase is linear: chasing two patterns one after the
// other leaves what chasing their sum leaves.
constexpr TMask ChasedDown(TMask lit)
{
    for (int y = 0; y < BoardSize - 1; ++y)
        for (int x = 0; x < BoardSize; ++x)
            if (lit & CellBit(x, y))
                lit ^= PressFlips(x, y + 1);
    return lit;
}

constexpr bool OddParity(TMask mask)
{
    return std::popcount(mask) % 2 == 1;
}

namespace GridParity {

// What the chase leaves in the bottom row can be cleared exactly when both of these sums of
// its cells are even: r1 + r2 + r3 and r0 + r2 + r4.
constexpr TMask BottomSumA = CellBit(1, 4) | CellBit(2, 4) | CellBit(3, 4);
constexpr TMask BottomSumB = CellBit(0, 4) | CellBit(2, 4) | CellBit(4, 4);

// The cells whose light makes one sum odd after the chase; because the chase is linear, a
// pattern's sum is the parity of its lit cells within this mask.
constexpr TMask ParityMask(TMask bottomSum)
{
    TMask mask = 0;
    for (int i = 0; i < CellCount; ++i) {
        const TMask left = ChasedDown(TMask(1) << i) & bottomSum;
        if (OddParity(left))
            mask |= TMask(1) << i;
    }
    return mask;
}

} // namespace GridParity

// Two parity masks decide solvability without a chase. Pressing every cell of either one
// changes nothing on the grid, so each also turns one set of presses into another that does
// the same.
constexpr TMask ParityMaskA = GridParity::ParityMask(GridParity::BottomSumA);
constexpr TMask ParityMaskB = GridParity::ParityMask(GridParity::BottomSumB);

// True when the lit cells can all be turned dark by presses under the toggle rule.
constexpr bool IsSolvableMask(TMask lit)
{
    return !OddParity(lit & ParityMaskA) && !OddParity(lit & ParityMaskB);
}

// The lit cells of a grid as a mask; every cell holds 0 or 1.
TMask MaskOf(const TCells& cells);
TCells CellsOf(TMask lit);

bool IsSolvablePattern(const TCells& cells);
