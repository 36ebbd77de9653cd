// TStringGrid on a QTableWidget.
#include "Grids.h"

#include "Widgets.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// Shows a table of texts whose contents live wholly in Qt's table as items, with no copy kept
// here. Callers give the column first and Qt takes the row first, so Cell and SetCell swap the
// two. The row and column counts have to be set before heads and cells are filled in. Items made
// here carry no editable flag.
QTableWidgetItem* ReadOnlyItem(const UnicodeString& text)
{
    auto* item = new QTableWidgetItem(ToQString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TStringGrid::TStringGrid(TComponent* owner) : TControl(owner, new QTableWidget)
{
    QTableWidget& table = Table();
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control instead of from cell to cell.
    table.setTabKeyNavigation(false);
    table.setWordWrap(false);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

QTableWidget& TStringGrid::Table() const
{
    return *static_cast<QTableWidget*>(Widget());
}

int TStringGrid::ColCount() const
{
    return Table().columnCount();
}

int TStringGrid::RowCount() const
{
    return Table().rowCount();
}

// A smaller count discards the texts of the columns cut off.
void TStringGrid::SetColCount(int value)
{
    Table().setColumnCount(value);
}

void TStringGrid::SetRowCount(int value)
{
    Table().setRowCount(value);
}

void TStringGrid::SetColumnHead(int col, const UnicodeString& text)
{
    Table().setHorizontalHeaderItem(col, ReadOnlyItem(text));
}

void TStringGrid::SetRowHead(int row, const UnicodeString& text)
{
    Table().setVerticalHeaderItem(row, ReadOnlyItem(text));
}

UnicodeString TStringGrid::Cell(int col, int row) const
{
    // A cell has no item until its first SetCell, and reads as empty until then.
    const QTableWidgetItem* item = Table().item(row, col);
    return item ? ToUnicodeString(item->text()) : UnicodeString();
}

void TStringGrid::SetCell(int col, int row, const UnicodeString& text)
{
    if (QTableWidgetItem* item = Table().item(row, col))
        item->setText(ToQString(text));
    else
        Table().setItem(row, col, ReadOnlyItem(text));
}

void TStringGrid::SetDefaultRowHeight(int value)
{
    QHeaderView& rows = *Table().verticalHeader();
    // The minimum goes first, as Qt raises a default size below the minimum up to it, and the
    // style's own minimum may be larger than value.
    rows.setMinimumSectionSize(value);
    rows.setDefaultSectionSize(value);
    Table().horizontalHeader()->setFixedHeight(value);
}
