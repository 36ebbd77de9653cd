// The 5 x 5 grid of lights: cell index, the solvability test and the hit test, without a window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

constexpr int BoardSize = 5;
constexpr int CellCount = BoardSize * BoardSize;

// Cell values, one byte a cell: 0 dark, 1 lit, stored at CellIndex(x, y).
using TCells = std::array<std::uint8_t, CellCount>;

// Column x (0..4, left to right) and row y (0..4, top to bottom); column 0 comes first.
constexpr int CellIndex(int x, int y)
{
    return x * BoardSize + y;
}

// True when the lit cells can all be turned dark by presses under the toggle rule.
bool IsSolvablePattern(const TCells& cells);

// Board geometry in window client coordinates.
constexpr int CellPitch = 48;
constexpr int CellSize = 40;
constexpr int BottomBoardTop = 250;

// The cell along one axis for an offset d from the board's edge: none for a negative offset,
// past the fifth cell, or in the gap after a cell beyond the pixel line next to it.
std::optional<int> CellAlong(int d);
