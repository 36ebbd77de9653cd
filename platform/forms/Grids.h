// TStringGrid: a read-only table of texts with a head over each column and before each row.
#pragma once

#include "Control.h"
#include "classes/UnicodeString.h"

class QTableWidget;

// Qt's own table, so that a screen reader finds a table with its heads and cells; the keyboard
// moves through the cells, which cannot be edited. The columns share the width the row heads
// leave.
class TStringGrid : public TControl {
public:
    explicit TStringGrid(TComponent* owner);

    int ColCount() const;
    int RowCount() const;
    void SetColCount(int value);
    void SetRowCount(int value);
    void SetColumnHead(int col, const UnicodeString& text);
    void SetRowHead(int row, const UnicodeString& text);
    UnicodeString Cell(int col, int row) const;
    void SetCell(int col, int row, const UnicodeString& text);
    // The height of every row and of the column heads.
    void SetDefaultRowHeight(int value);

private:
    QTableWidget& Table() const;
};
