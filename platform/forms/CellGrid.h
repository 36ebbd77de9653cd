// TCellGrid: a board of cells drawn in one piece, with its keyboard cursor, its marks and its
// screen-reader face.
#pragma once

#include "Control.h"

#include <vector>

class TShape;

// Lies over its cells and lets the mouse through to the form. It takes the focus in the Tab
// order and shows a cursor cell while it has it: the arrow keys move the cursor, and Space or
// Return presses the cell, which is a release of the left button at the cell's centre on the
// form, so the form's own mouse handling decides what the press does. A cell may carry a mark,
// a dot drawn over it that leaves its colours as they are.
class TCellGrid : public TControl {
public:
    TCellGrid(TComponent* owner, int columns, int rows);
    ~TCellGrid() override;

    int Columns() const { return columns; }
    int Rows() const { return rows; }
    // Column x and row y; the cell is a shape on the same form as the grid, under it and within
    // its bounds, and the grid draws it there. The cells outlive the grid.
    void SetCell(int x, int y, TShape* cell);
    TShape* Cell(int x, int y) const;

    int CursorX() const { return cursorX; }
    int CursorY() const { return cursorY; }
    void SetCursor(int x, int y);

    void Press(int x, int y);

    // Marks cell (x, y), or takes its mark away when meaning is empty; meaning is what the
    // mark says, which a screen reader gives as the cell's description.
    void SetMark(int x, int y, const UnicodeString& meaning);
    UnicodeString Mark(int x, int y) const;
    bool Marked(int x, int y) const { return !Mark(x, y).empty(); }

private:
    void KeyPressed(int key);

    int columns;
    int rows;
    std::vector<TShape*> cells;
    std::vector<UnicodeString> marks;
    int cursorX = 0;
    int cursorY = 0;

    friend class TCellGridWidget;
};
