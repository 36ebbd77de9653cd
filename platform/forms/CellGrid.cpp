// TCellGrid on a widget that covers its cells and draws them, their marks and the cursor's focus
// frame, so that the cells' own widgets are never painted.
#include "CellGrid.h"

#include "Accessible.h"
#include "ExtCtrls.h"
#include "Form.h"
#include "Widgets.h"
#include "classes/Translate.h"
#include "classes/UnicodeQt.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// The frame runs along the cell's edge, half over the gap and half over the cell's pen and
// outermost pixel, so the cell's colour stays in sight inside it.
constexpr int FocusFrameOutside = 2;
constexpr int FocusFrameInside = 2;

// A mark is a dot in the middle of its cell: an amber disc that stands out on a dark cell in a
// black ring that stands out on a lit one, so it shows whatever the cell's colour.
constexpr int MarkDiameter = 16;
// The pen is centred on the disc's edge, so half of these 3 pixels falls on each side: a mark of
// diameter 16 is about 19 pixels across, with about 13 of amber inside the ring.
constexpr int MarkRingWidth = 3;
// The low byte is red: FF red, B0 green and 00 blue make the amber. Read in the usual web order,
// the same digits would give a blue.
constexpr TColor MarkFillColor = 0x00B0FF;
constexpr TColor MarkRingColor = clBlack;

} // namespace

// Keeps no state of its own beside the pointer to its grid: each painting reads the cells, marks
// and cursor afresh, so whoever changes one of them has to call update(). Keys go the other way,
// from here to the grid's KeyPressed.
class TCellGridWidget : public QWidget {
public:
    // Runs while the grid's base class is still being made, before its columns, rows and cells
    // exist, so it may store the pointer but must not ask the grid anything.
    explicit TCellGridWidget(TCellGrid* grid) : grid(grid)
    {
        // Mouse events go to what lies beneath, as if this widget, which covers the cells, were
        // not there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // It paints all it covers, so Qt paints nothing beneath it: neither the cells' widgets
        // nor the form's ground.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    // Paints from the bottom up: ground, cells, marks, then the focus frame, so a mark is not
    // hidden by its cell nor the frame by either. The ground has to fill the whole rectangle asked
    // for, as nothing is painted beneath it.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // The board lies on its form's light area.
        painter.fillRect(event->rect(), LightGroundColor(palette()));
        for (int y = 0; y < grid->Rows(); ++y)
            for (int x = 0; x < grid->Columns(); ++x)
                if (const TShape* cell = grid->Cell(x, y); cell && cell->Visible())
                    PaintShape(painter, *cell, Bounds(*cell));
        PaintMarks(painter);
        const TShape* cell = grid->Cell(grid->cursorX, grid->cursorY);
        if (!hasFocus() || !cell)
            return;
        const QRect bounds = Bounds(*cell);
        // The frame is the larger rectangle with the smaller cut out. For a cell of 40 by 40 at
        // (10, 10), that is 44 by 44 at (8, 8) less 36 by 36 at (12, 12): a band 4 pixels wide.
        const QRegion frame =
            QRegion(bounds.adjusted(-FocusFrameOutside, -FocusFrameOutside, FocusFrameOutside, FocusFrameOutside))
                .subtracted(QRegion(
                    bounds.adjusted(FocusFrameInside, FocusFrameInside, -FocusFrameInside, -FocusFrameInside)));
        for (const QRect& part : frame)
            painter.fillRect(part, palette().color(QPalette::Highlight));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // These keys have to match those KeyPressed knows: it takes whatever it has no case for as
        // a press of the cell, so a key added only here would press.
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            grid->KeyPressed(event->key());
            return;
        default:
            // The base class ignores the event, which lets Qt offer the key to the parent widget.
            QWidget::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
        // Qt tells of the grid's own focus once this handler has returned; the cursor's cell
        // is told after that, or a reader would take the table around it as the last focus
        // and never say the cell.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The cell is looked up and the focus asked again when the queued call runs, since
                // either may have changed by then. With the widget as the call's context, Qt drops
                // the call if the widget is destroyed first.
                if (const TShape* cell = grid->Cell(grid->cursorX, grid->cursorY); cell && hasFocus())
                    NotifyAccessibleFocus(cell->Widget());
            },
            Qt::QueuedConnection);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    // Where a cell lies on the grid's widget.
    QRect Bounds(const TShape& cell) const
    {
        // Cell and grid positions are both measured from the form, so the difference is the place
        // on this widget: a cell at 65 on a grid at 20 lies at 45.
        return {cell.Left() - grid->Left(), cell.Top() - grid->Top(), cell.Width(), cell.Height()};
    }

    void PaintMarks(QPainter& painter) const
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ToQColor(MarkRingColor), MarkRingWidth));
        painter.setBrush(ToQColor(MarkFillColor));
        for (int y = 0; y < grid->Rows(); ++y)
            for (int x = 0; x < grid->Columns(); ++x)
                if (const TShape* cell = grid->Cell(x, y); cell && grid->Marked(x, y)) {
                    QRect dot(0, 0, MarkDiameter, MarkDiameter);
                    dot.moveCenter(Bounds(*cell).center());
                    painter.drawEllipse(dot);
                }
        painter.restore();
    }

    TCellGrid* grid;
};

namespace {

// Takes places counted from 0 and says them from 1, the row first: x 2, y 0 gives "row 1, column
// 3". Each arg fills the lowest number left, so a translation may put the two in another order.
QString CellPlace(int x, int y)
{
    return ToQString(Translate("Boards", "row %1, column %2")).arg(y + 1).arg(x + 1);
}

// The grid as a table, its cells row by row.
class TCellGridAccessible : public TControlAccessible, public QAccessibleTableInterface {
public:
    explicit TCellGridAccessible(TCellGrid& grid) : TControlAccessible(grid.Widget(), QAccessible::Table), grid(grid) {}

    // Counts places, not shapes: a place that has no cell yet is counted too, and child gives null
    // for it.
    int childCount() const override { return grid.Columns() * grid.Rows(); }
    QAccessibleInterface* child(int index) const override
    {
        // Index runs along the rows: with 10 columns, 23 is column 3 of row 2, both from 0. An
        // index past the end gives a row that Cell refuses, and so null.
        const TShape* cell = index >= 0 ? grid.Cell(index % grid.Columns(), index / grid.Columns()) : nullptr;
        return cell ? QAccessible::queryAccessibleInterface(cell->Widget()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // Compares the widgets, not the interfaces: the one Qt keeps for a cell and the one linked
        // to it are different objects over the same widget.
        for (int i = 0; i < childCount(); ++i)
            if (const TShape* cell = grid.Cell(i % grid.Columns(), i / grid.Columns());
                cell && cell->Widget() == child->object())
                return i;
        return -1;
    }
    // The keyboard focus is on the grid's widget, never moved to a cell's, so the cursor's cell is
    // named as the focused child while the grid has it.
    QAccessibleInterface* focusChild() const override
    {
        const TShape* cell = grid.Cell(grid.CursorX(), grid.CursorY());
        return widget()->hasFocus() && cell ? QAccessible::queryAccessibleInterface(cell->Widget()) : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is an untyped pointer, so the cast to the table's base class must be made
        // here: that base lies at another address than the object's first one.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return TControlAccessible::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return child(row * grid.Columns() + column); }
    // The grid has no selection: the questions about one answer with nothing, and the requests to
    // change it are refused.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return ToQString(Translate("Boards", "column %1")).arg(column + 1);
    }
    QString rowDescription(int row) const override { return ToQString(Translate("Boards", "row %1")).arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid.Columns(); }
    int rowCount() const override { return grid.Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    TCellGrid& grid;
};

// A cell of the table: its place, then what its own interface says it shows; it takes no mouse
// input of its own, but is as usable as its grid, pressed and focused as the keyboard does.
class TCellAccessible : public TControlAccessible, public QAccessibleTableCellInterface {
public:
    // The cell must already be in the grid at x, y, since its widget is fetched through the grid.
    TCellAccessible(TCellGrid& grid, int x, int y, std::unique_ptr<TControlAccessible> own)
        : TControlAccessible(grid.Cell(x, y)->Widget(), QAccessible::Cell), grid(grid), x(x), y(y), own(std::move(own))
    {
    }

    // The cell's own interface, for the cell once it is no grid's any more.
    std::unique_ptr<TControlAccessible> TakeOwn() { return std::move(own); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return ToQString(grid.Mark(x, y));
        if (t != QAccessible::Name && t != QAccessible::Value)
            return TControlAccessible::text(t);
        // Asks for the value and not the name, which could have the control's own name in front of
        // the shown text. With no interface of its own, the cell is told by its place alone.
        const QString shown = own ? own->text(QAccessible::Value) : QString();
        if (t == QAccessible::Value)
            return shown;
        return shown.isEmpty() ? CellPlace(x, y) : ToQString(Translate("Boards", "%1, %2").Arg({ToUnicodeString(CellPlace(x, y)), ToUnicodeString(shown)}));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = TControlAccessible::state();
        // The cell's widget neither takes the focus nor is used directly, so these three come from
        // the grid and its cursor in place of what Qt reads from the widget.
        s.disabled = !grid.Widget()->isEnabled();
        s.focusable = true;
        s.focused = grid.Widget()->hasFocus() && grid.CursorX() == x && grid.CursorY() == y;
        return s;
    }

    // Naming the grid as parent, though the widgets are the form's children, makes
    // TControlAccessible::Children leave the cells out of the form's list.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid.Widget()); }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            grid.Press(x, y);
        } else if (action == setFocusAction()) {
            // The focus goes first, because SetCursor tells a screen reader of the cell only while
            // the grid has it.
            grid.Widget()->setFocus(Qt::OtherFocusReason);
            grid.SetCursor(x, y);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        // The keys press the cursor's cell, so they work for this one once the cursor is on it.
        if (action == pressAction())
            return {"Space", "Return"};
        return TControlAccessible::keyBindingsForAction(action);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return TControlAccessible::interface_cast(type);
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return x; }
    int rowIndex() const override { return y; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    TCellGrid& grid;
    int x;
    int y;
    // Kept to tell what the cell shows and to be given back when the grid goes; may be null.
    std::unique_ptr<TControlAccessible> own;
};

} // namespace

TCellGrid::TCellGrid(TComponent* owner, int columns, int rows)
    : TControl(owner, new TCellGridWidget(this)), columns(columns), rows(rows),
      cells(std::size_t(columns * rows), nullptr), marks(std::size_t(columns * rows))
{
    // Made last, since the interface needs the grid's widget and reads its columns and rows.
    SetAccessible(std::make_unique<TCellGridAccessible>(*this));
}

// Undoes SetCell for each cell, so the cells must still exist when their grid goes.
TCellGrid::~TCellGrid()
{
    for (TShape* cell : cells)
        if (cell) {
            cell->drawnBy = nullptr;
            cell->Widget()->update();
            std::unique_ptr<TControlAccessible> face = cell->TakeAccessible();
            // The cast holds only while the cell keeps the interface SetCell gave it; nothing else
            // may replace that one as long as the cell is in a grid.
            cell->SetAccessible(static_cast<TCellAccessible&>(*face).TakeOwn());
        }
}

void TCellGrid::SetCell(int x, int y, TShape* cell)
{
    // Stored before the interface below is made, which looks the cell up here. The place is not
    // checked, so x and y must be inside the grid and cell not null.
    cells[std::size_t(y * columns + x)] = cell;
    cell->drawnBy = this;
    Widget()->update();
    cell->SetAccessible(std::make_unique<TCellAccessible>(*this, x, y, cell->TakeAccessible()));
}

// Null means either a place outside the grid or one not filled yet, so callers may pass any
// coordinates and test only the result.
TShape* TCellGrid::Cell(int x, int y) const
{
    if (x < 0 || x >= columns || y < 0 || y >= rows)
        return nullptr;
    return cells[std::size_t(y * columns + x)];
}

void TCellGrid::SetCursor(int x, int y)
{
    // At an edge the cursor stays instead of wrapping: with 10 columns, 9 + 1 is brought back to
    // 9. The grid needs at least one column and one row for the range to be valid. A cursor that
    // did not move is still told again.
    cursorX = std::clamp(x, 0, columns - 1);
    cursorY = std::clamp(y, 0, rows - 1);
    Widget()->update();
    if (Widget()->hasFocus())
        if (const TShape* cell = Cell(cursorX, cursorY))
            NotifyAccessibleFocus(cell->Widget());
}

// Hands the form a release of the left button at the cell's middle, in the form's coordinates: a
// cell at 65 and 40 wide is pressed at 85. The cursor is not moved here.
void TCellGrid::Press(int x, int y)
{
    auto* form = dynamic_cast<TForm*>(Parent());
    const TShape* cell = Cell(x, y);
    if (!form || !cell)
        return;
    form->ReleaseMouse(TMouseButton::mbLeft, TShiftState{}, cell->Left() + cell->Width() / 2,
                       cell->Top() + cell->Height() / 2);
}

void TCellGrid::SetMark(int x, int y, const UnicodeString& meaning)
{
    const TShape* cell = Cell(x, y);
    // An unchanged meaning stops here, so setting the same mark again neither repaints nor makes a
    // reader repeat it.
    if (!cell || Mark(x, y) == meaning)
        return;
    // Stored before the notice, since a reader that hears of the change asks the cell for its
    // description, which is read from here.
    marks[std::size_t(y * columns + x)] = meaning;
    Widget()->update();
    NotifyAccessibleDescription(cell->Widget());
}

UnicodeString TCellGrid::Mark(int x, int y) const
{
    // Asking for the cell first keeps a place outside the grid from being used as an index.
    return Cell(x, y) ? marks[std::size_t(y * columns + x)] : UnicodeString();
}

void TCellGrid::KeyPressed(int key)
{
    switch (key) {
    case Qt::Key_Left:
        SetCursor(cursorX - 1, cursorY);
        break;
    case Qt::Key_Right:
        SetCursor(cursorX + 1, cursorY);
        break;
    case Qt::Key_Up:
        SetCursor(cursorX, cursorY - 1);
        break;
    case Qt::Key_Down:
        SetCursor(cursorX, cursorY + 1);
        break;
    case Qt::Key_Home:
        SetCursor(0, cursorY);
        break;
    case Qt::Key_End:
        SetCursor(columns - 1, cursorY);
        break;
    // Space, Return and Enter, the remaining keys the widget passes on.
    default:
        Press(cursorX, cursorY);
    }
}
