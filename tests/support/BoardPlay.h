// A player's clicks on a board, through Qt's real input: buttons, and cells of either grid.
#pragma once

#include "window/GameBoard.h"
#include "window/Geometry.h"

#include <QtTest>

inline void ClickButton(TButton* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

// A click in the middle of cell (x, y) of the top board, where the player draws.
inline void ClickTop(TGameBoard& board, int x, int y)
{
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {},
                      QPoint(CellPitch * x + CellSize / 2, CellPitch * y + CellSize / 2));
}

// A click in the middle of cell (x, y) of the bottom board, where the player solves.
inline void ClickBottom(TGameBoard& board, int x, int y)
{
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {},
                      QPoint(CellPitch * x + CellSize / 2, BottomBoardTop + CellPitch * y + CellSize / 2));
}

// Draws the pattern on a dark top board, one click a lit cell.
inline void Draw(TGameBoard& board, const TCells& cells)
{
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            if (cells[CellIndex(x, y)])
                ClickTop(board, x, y);
}
