// The items of a string list or of a combo box's list, for comparing in a test.
#pragma once

#include <QByteArray>
#include <QList>

// Any list with Count() and Strings(i): TStringList, TComboItems.
template <typename List>
QList<QByteArray> Items(const List& list)
{
    QList<QByteArray> items;
    for (int i = 0; i < list.Count(); ++i) {
        const auto item = list.Strings(i);
        items.append(QByteArray(item.data(), qsizetype(item.size())));
    }
    return items;
}
