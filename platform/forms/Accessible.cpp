// The accessibility interfaces of the platform's own controls and of the board grids' cells.
#include "Accessible.h"

#include "CellGrid.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Form.h"
#include "StdCtrls.h"
#include "Widgets.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The name a screen reader reads: the control's given name, then what it shows.
QString Named(const QWidget* widget, const QString& shown)
{
    const QString name = widget->accessibleName();
    if (name.isEmpty())
        return shown;
    if (shown.isEmpty())
        return name;
    return name + ": " + shown;
}

QString CellPlace(int x, int y)
{
    return QString("row %1, column %2").arg(y + 1).arg(x + 1);
}

// One interface for every widget of ours. It finds its control anew at each call, so an
// interface that Qt made before the control was whole, or keeps while it goes, stays right.
class TControlAccessible : public QAccessibleWidget,
                           public QAccessibleTableInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleValueInterface {
public:
    explicit TControlAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        const TControl* control = Control();
        if (dynamic_cast<const TForm*>(control))
            return QAccessible::Window;
        if (dynamic_cast<const TLabel*>(control))
            return QAccessible::StaticText;
        if (dynamic_cast<const TStatusBar*>(control))
            return QAccessible::StatusBar;
        if (dynamic_cast<const TGroupBox*>(control))
            return QAccessible::Grouping;
        if (dynamic_cast<const TUpDown*>(control))
            return QAccessible::SpinBox;
        if (dynamic_cast<const TCellGrid*>(control))
            return QAccessible::Table;
        if (CellGrid())
            return QAccessible::Cell;
        if (dynamic_cast<const TShape*>(control))
            return QAccessible::Graphic;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        const TControl* control = Control();
        if (dynamic_cast<const TForm*>(control) || dynamic_cast<const TCellGrid*>(control))
            return t == QAccessible::Name ? QAccessibleWidget::text(t) : QString();
        if (dynamic_cast<const TUpDown*>(control))
            return t == QAccessible::Name ? widget()->accessibleName() : currentValue().toString();
        QString shown;
        if (const auto* label = dynamic_cast<const TLabel*>(control))
            shown = ToQString(label->Caption());
        else if (const auto* bar = dynamic_cast<const TStatusBar*>(control))
            shown = ToQString(bar->SimpleText());
        else if (const auto* box = dynamic_cast<const TGroupBox*>(control))
            shown = ToQString(box->Caption()).simplified();
        else if (const auto* shape = dynamic_cast<const TShape*>(control))
            shown = shape->AccessibleState ? ToQString(shape->AccessibleState(*shape)) : QString();
        else
            return QAccessibleWidget::text(t);
        if (t == QAccessible::Value)
            return shown;
        int x = 0, y = 0;
        if (CellGrid(&x, &y))
            return shown.isEmpty() ? CellPlace(x, y) : CellPlace(x, y) + ", " + shown;
        return Named(widget(), shown);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        int x = 0, y = 0;
        if (const TCellGrid* grid = CellGrid(&x, &y)) {
            // Cells take no mouse input of their own, but they are as usable as their grid.
            s.disabled = !grid->Widget()->isEnabled();
            s.focusable = true;
            s.focused = grid->Widget()->hasFocus() && grid->CursorX() == x && grid->CursorY() == y;
        }
        return s;
    }

    QAccessibleInterface* parent() const override
    {
        if (const TCellGrid* grid = CellGrid())
            return QAccessible::queryAccessibleInterface(grid->Widget());
        return QAccessibleWidget::parent();
    }

    int childCount() const override
    {
        if (const auto* grid = Grid())
            return grid->Columns() * grid->Rows();
        return int(Children().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        if (const auto* grid = Grid()) {
            const TShape* cell = index >= 0 ? grid->Cell(index % grid->Columns(), index / grid->Columns()) : nullptr;
            return cell ? QAccessible::queryAccessibleInterface(cell->Widget()) : nullptr;
        }
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        auto* childWidget = qobject_cast<QWidget*>(child->object());
        if (const auto* grid = Grid()) {
            for (int i = 0; i < childCount(); ++i)
                if (const TShape* cell = grid->Cell(i % grid->Columns(), i / grid->Columns());
                    cell && cell->Widget() == childWidget)
                    return i;
            return -1;
        }
        return int(Children().indexOf(childWidget));
    }

    QAccessibleInterface* focusChild() const override
    {
        if (const auto* grid = Grid()) {
            const TShape* cell = grid->Cell(grid->CursorX(), grid->CursorY());
            return widget()->hasFocus() && cell ? QAccessible::queryAccessibleInterface(cell->Widget()) : nullptr;
        }
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        if (CellGrid())
            return {pressAction(), setFocusAction()};
        if (Control<TUpDown>())
            return {increaseAction(), decreaseAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        int x = 0, y = 0;
        if (TCellGrid* grid = CellGrid(&x, &y)) {
            if (action == pressAction()) {
                grid->Press(x, y);
            } else if (action == setFocusAction()) {
                grid->Widget()->setFocus(Qt::OtherFocusReason);
                grid->SetCursor(x, y);
            }
            return;
        }
        if (auto* upDown = Control<TUpDown>()) {
            if (action == increaseAction())
                upDown->Press(TUDBtnType::btNext);
            else if (action == decreaseAction())
                upDown->Press(TUDBtnType::btPrev);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (CellGrid() && action == pressAction())
            return {"Space", "Return"};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface && Grid())
            return static_cast<QAccessibleTableInterface*>(this);
        if (type == QAccessible::TableCellInterface && CellGrid())
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ValueInterface && Control<TUpDown>())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The grid as a table, its cells row by row.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const auto* grid = Grid();
        return grid ? child(row * grid->Columns() + column) : nullptr;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return QString("column %1").arg(column + 1); }
    QString rowDescription(int row) const override { return QString("row %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Grid() ? Grid()->Columns() : 0; }
    int rowCount() const override { return Grid() ? Grid()->Rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // A cell of the table.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        int x = -1, y = -1;
        CellGrid(&x, &y);
        return x;
    }
    int rowIndex() const override
    {
        int x = -1, y = -1;
        CellGrid(&x, &y);
        return y;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The up-down's position.
    QVariant currentValue() const override { return Control<TUpDown>() ? int(Control<TUpDown>()->Position()) : 0; }
    void setCurrentValue(const QVariant& value) override
    {
        if (auto* upDown = Control<TUpDown>())
            upDown->SetPosition(static_cast<std::int16_t>(value.toInt()));
    }
    QVariant maximumValue() const override { return Control<TUpDown>() ? int(Control<TUpDown>()->Max()) : 0; }
    QVariant minimumValue() const override { return Control<TUpDown>() ? int(Control<TUpDown>()->Min()) : 0; }
    QVariant minimumStepSize() const override
    {
        return Control<TUpDown>() ? int(Control<TUpDown>()->Increment()) : 0;
    }

private:
    template <class Kind = TControl>
    Kind* Control() const
    {
        return dynamic_cast<Kind*>(TControl::Of(widget()));
    }

    TCellGrid* Grid() const { return Control<TCellGrid>(); }

    // The grid this widget is a cell of, or null.
    TCellGrid* CellGrid(int* x = nullptr, int* y = nullptr) const
    {
        const auto* shape = Control<TShape>();
        int cx = 0, cy = 0;
        TCellGrid* grid = shape ? TCellGrid::OfCell(shape, cx, cy) : nullptr;
        if (grid && x && y) {
            *x = cx;
            *y = cy;
        }
        return grid;
    }

    // The child widgets a screen reader finds here: the cells of a grid are the grid's.
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow())
                continue;
            int x = 0, y = 0;
            if (const auto* shape = dynamic_cast<const TShape*>(TControl::Of(child));
                shape && TCellGrid::OfCell(shape, x, y))
                continue;
            children.append(child);
        }
        return children;
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Our widgets declare no class of their own to Qt; Qt's own widgets keep Qt's interfaces.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || className != "QWidget" || object->metaObject() != &QWidget::staticMetaObject)
        return nullptr;
    return new TControlAccessible(widget);
}

void Notify(QWidget* widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void InstallAccessibleFactory()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void NotifyAccessibleName(QWidget* widget)
{
    Notify(widget, QAccessible::NameChanged);
}

void NotifyAccessibleValue(QWidget* widget)
{
    QAccessibleValueChangeEvent event(widget, 0);
    if (const auto* upDown = dynamic_cast<const TUpDown*>(TControl::Of(widget)))
        event.setValue(int(upDown->Position()));
    QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleFocus(QWidget* widget)
{
    Notify(widget, QAccessible::Focus);
}
