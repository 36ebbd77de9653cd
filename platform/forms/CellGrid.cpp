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

constexpr const char* GridProperty = "lumaduelCellGrid";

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
        if (const TShape* cell = grid->Cell(grid->cursorX, grid->cursorY))
            NotifyAccessibleFocus(cell->Widget());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    TCellGrid* grid;
};

TCellGrid::TCellGrid(TComponent* owner, int columns, int rows)
    : TControl(owner, new TCellGridWidget(this)), columns(columns), rows(rows),
      cells(std::size_t(columns * rows), nullptr)
{
}

TCellGrid::~TCellGrid()
{
    for (TShape* cell : cells)
        if (cell)
            cell->Widget()->setProperty(GridProperty, QVariant());
}

void TCellGrid::SetCell(int x, int y, TShape* cell)
{
    cells[std::size_t(y * columns + x)] = cell;
    cell->Widget()->setProperty(GridProperty, QVariant::fromValue(static_cast<void*>(this)));
}

TShape* TCellGrid::Cell(int x, int y) const
{
    if (x < 0 || x >= columns || y < 0 || y >= rows)
        return nullptr;
    return cells[std::size_t(y * columns + x)];
}

TCellGrid* TCellGrid::OfCell(const TShape* cell, int& x, int& y)
{
    auto* grid = static_cast<TCellGrid*>(cell->Widget()->property(GridProperty).value<void*>());
    if (!grid)
        return nullptr;
    const auto at = std::find(grid->cells.begin(), grid->cells.end(), cell) - grid->cells.begin();
    x = int(at) % grid->columns;
    y = int(at) / grid->columns;
    return grid;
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
