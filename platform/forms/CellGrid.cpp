// TCellGrid on a see-through widget that paints only the cursor's focus frame.
#include "CellGrid.h"

#include "Accessible.h"
#include "ExtCtrls.h"
#include "Form.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

// The frame runs along the cell's edge, half over the gap and half over the cell's pen and
// outermost pixel, so the cell's colour stays in sight inside it.
constexpr int FocusFrameOutside = 2;
constexpr int FocusFrameInside = 2;

} // namespace

class TCellGridWidget : public QWidget {
public:
    explicit TCellGridWidget(TCellGrid* grid) : grid(grid)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TShape* cell = grid->Cell(grid->cursorX, grid->cursorY);
        if (!hasFocus() || !cell)
            return;
        const QRect bounds(cell->Left() - grid->Left(), cell->Top() - grid->Top(), cell->Width(), cell->Height());
        const QRegion frame =
            QRegion(bounds.adjusted(-FocusFrameOutside, -FocusFrameOutside, FocusFrameOutside, FocusFrameOutside))
                .subtracted(QRegion(
                    bounds.adjusted(FocusFrameInside, FocusFrameInside, -FocusFrameInside, -FocusFrameInside)));
        QPainter painter(this);
        for (const QRect& part : frame)
            painter.fillRect(part, palette().color(QPalette::Highlight));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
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
    TCellGrid* grid;
};

namespace {

QString CellPlace(int x, int y)
{
    return QString("row %1, column %2").arg(y + 1).arg(x + 1);
}

// The grid as a table, its cells row by row.
class TCellGridAccessible : public TControlAccessible, public QAccessibleTableInterface {
public:
    explicit TCellGridAccessible(TCellGrid& grid) : TControlAccessible(grid.Widget(), QAccessible::Table), grid(grid) {}

    int childCount() const override { return grid.Columns() * grid.Rows(); }
    QAccessibleInterface* child(int index) const override
    {
        const TShape* cell = index >= 0 ? grid.Cell(index % grid.Columns(), index / grid.Columns()) : nullptr;
        return cell ? QAccessible::queryAccessibleInterface(cell->Widget()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        for (int i = 0; i < childCount(); ++i)
            if (const TShape* cell = grid.Cell(i % grid.Columns(), i / grid.Columns());
                cell && cell->Widget() == child->object())
                return i;
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        const TShape* cell = grid.Cell(grid.CursorX(), grid.CursorY());
        return widget()->hasFocus() && cell ? QAccessible::queryAccessibleInterface(cell->Widget()) : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return TControlAccessible::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return child(row * grid.Columns() + column); }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return QString("column %1").arg(column + 1); }
    QString rowDescription(int row) const override { return QString("row %1").arg(row + 1); }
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
    TCellAccessible(TCellGrid& grid, int x, int y, std::unique_ptr<TControlAccessible> own)
        : TControlAccessible(grid.Cell(x, y)->Widget(), QAccessible::Cell), grid(grid), x(x), y(y), own(std::move(own))
    {
    }

    // The cell's own interface, for the cell once it is no grid's any more.
    std::unique_ptr<TControlAccessible> TakeOwn() { return std::move(own); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value)
            return TControlAccessible::text(t);
        const QString shown = own ? own->text(QAccessible::Value) : QString();
        if (t == QAccessible::Value)
            return shown;
        return shown.isEmpty() ? CellPlace(x, y) : CellPlace(x, y) + ", " + shown;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = TControlAccessible::state();
        s.disabled = !grid.Widget()->isEnabled();
        s.focusable = true;
        s.focused = grid.Widget()->hasFocus() && grid.CursorX() == x && grid.CursorY() == y;
        return s;
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid.Widget()); }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) {
            grid.Press(x, y);
        } else if (action == setFocusAction()) {
            grid.Widget()->setFocus(Qt::OtherFocusReason);
            grid.SetCursor(x, y);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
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
    std::unique_ptr<TControlAccessible> own;
};

} // namespace

TCellGrid::TCellGrid(TComponent* owner, int columns, int rows)
    : TControl(owner, new TCellGridWidget(this)), columns(columns), rows(rows),
      cells(std::size_t(columns * rows), nullptr)
{
    SetAccessible(std::make_unique<TCellGridAccessible>(*this));
}

TCellGrid::~TCellGrid()
{
    for (TShape* cell : cells)
        if (cell) {
            std::unique_ptr<TControlAccessible> face = cell->TakeAccessible();
            cell->SetAccessible(static_cast<TCellAccessible&>(*face).TakeOwn());
        }
}

void TCellGrid::SetCell(int x, int y, TShape* cell)
{
    cells[std::size_t(y * columns + x)] = cell;
    cell->SetAccessible(std::make_unique<TCellAccessible>(*this, x, y, cell->TakeAccessible()));
}

TShape* TCellGrid::Cell(int x, int y) const
{
    if (x < 0 || x >= columns || y < 0 || y >= rows)
        return nullptr;
    return cells[std::size_t(y * columns + x)];
}

void TCellGrid::SetCursor(int x, int y)
{
    cursorX = std::clamp(x, 0, columns - 1);
    cursorY = std::clamp(y, 0, rows - 1);
    Widget()->update();
    if (Widget()->hasFocus())
        if (const TShape* cell = Cell(cursorX, cursorY))
            NotifyAccessibleFocus(cell->Widget());
}

void TCellGrid::Press(int x, int y)
{
    auto* form = dynamic_cast<TForm*>(Parent());
    const TShape* cell = Cell(x, y);
    if (!form || !cell)
        return;
    form->ReleaseMouse(TMouseButton::mbLeft, TShiftState{}, cell->Left() + cell->Width() / 2,
                       cell->Top() + cell->Height() / 2);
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
    default:
        Press(cursorX, cursorY);
    }
}
