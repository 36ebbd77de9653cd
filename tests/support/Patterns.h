// Patterns of lit cells for tests: by cell index, by column and row, by presses, and as bytes.
#pragma once

#include "puzzle/Grid.h"

#include <QByteArray>

#include <initializer_list>
#include <utility>

// Cells lit by their index x*5+y.
inline TCells Lit(std::initializer_list<int> indices)
{
    TCells cells{};
    for (const int index : indices)
        cells[index] = 1;
    return cells;
}

// Cells lit by column and row.
inline TCells Cells(std::initializer_list<std::pair<int, int>> lit)
{
    TCells cells{};
    for (const auto& [x, y] : lit)
        cells[CellIndex(x, y)] = 1;
    return cells;
}

// A press of (x, y) under the toggle rule: the cell and its neighbours on the board flip.
inline TCells Pressed(TCells cells, int x, int y)
{
    for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (x + dx >= 0 && x + dx < BoardSize && y + dy >= 0 && y + dy < BoardSize)
            cells[CellIndex(x + dx, y + dy)] ^= 1;
    return cells;
}

// What one press of (x, y) lights on a dark board.
inline TCells PressedOn(int x, int y)
{
    return Pressed(TCells{}, x, y);
}

// How many cells are lit.
inline int Lights(const TCells& cells)
{
    int count = 0;
    for (const std::uint8_t cell : cells)
        count += cell;
    return count;
}

// Two patterns as the wire has them, written out: every cell dark, and the top-left corner with
// the centre lit.
const QByteArray AllUnlit(25, 'O');
const QByteArray CornerAndCentre = "X" + QByteArray(11, 'O') + "X" + QByteArray(12, 'O');

// The pattern as a peer sends it: row by row, "X" for a lit cell and "O" for a dark one.
inline QByteArray PatternBytes(const TCells& cells)
{
    QByteArray bytes;
    for (int y = 0; y < BoardSize; ++y)
        for (int x = 0; x < BoardSize; ++x)
            bytes += cells[CellIndex(x, y)] ? 'X' : 'O';
    return bytes;
}
