// A player's clicks on a board, through Qt's real input: buttons, and cells of either grid; the
// presses that solve a puzzle, and the lights a grid shows.
#pragma once

#include "puzzle/SolveAnalysis.h"
#include "window/GameBoard.h"
#include "window/Geometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

#include <optional>

// A left click in the middle of the button. Like a player's, it does nothing to a disabled one.
inline void ClickButton(TButton* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

// The middle of cell (x, y) of the top board, where the player draws, in client coordinates.
constexpr QPoint TopCellCentre(int x, int y)
{
    return {CellPitch * x + CellSize / 2, CellPitch * y + CellSize / 2};
}

// The middle of cell (x, y) of the bottom board, where the player solves.
constexpr QPoint BottomCellCentre(int x, int y)
{
    return {CellPitch * x + CellSize / 2, BottomBoardTop + CellPitch * y + CellSize / 2};
}

inline void ClickTop(TGameBoard& board, int x, int y)
{
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {}, TopCellCentre(x, y));
}

inline void ClickBottom(TGameBoard& board, int x, int y)
{
    QTest::mouseClick(board.Widget()->windowHandle(), Qt::LeftButton, {}, BottomCellCentre(x, y));
}

// One click on each cell that cells lights, column by column, with ClickTop or ClickBottom.
inline void ClickEach(TGameBoard& board, void (*click)(TGameBoard&, int, int), const TCells& cells)
{
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y)
            if (cells[CellIndex(x, y)])
                click(board, x, y);
}

// Draws the pattern on a dark top board.
inline void Draw(TGameBoard& board, const TCells& cells)
{
    ClickEach(board, ClickTop, cells);
}

// The fewest presses that turn lit dark, as the cells to press; nothing when no presses do.
inline std::optional<TCells> FewestPressesFor(const TCells& lit)
{
    const std::optional<TMask> presses = FewestSolution(MaskOf(lit));
    if (!presses)
        return std::nullopt;
    return CellsOf(*presses);
}

// The cells of a grid (LocShapes or AwayShapes) that show a light: 1 where the cell is lit.
inline TCells ShownLights(TShape* const* shapes)
{
    TCells lights{};
    for (int i = 0; i < CellCount; ++i)
        lights[i] = shapes[i]->BrushColor() == LightColors[1] ? 1 : 0;
    return lights;
}

// A click at a point of a widget delivered at once, without running the event loop after it as
// QTest's clicks do, so that nothing else the board has queued comes first.
inline void ClickUnheard(QWidget* widget, const QPointF& point)
{
    const QPointF global = widget->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}
