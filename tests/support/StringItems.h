// The items of a string list or of a combo box's list, for comparing in a test.
#pragma once

#include "classes/UnicodeString.h"

#include <QByteArray>
#include <QList>

// Any list with Count() and Strings(i): TStringList, TComboItems. The items are the 8-bit text
// of the file and the wire; a combo box's are narrowed back to it.
template <typename List>
QList<QByteArray> Items(const List& list)
{
    QList<QByteArray> items;
    for (int i = 0; i < list.Count(); ++i) {
        const String item = UnicodeString(list.Strings(i)).ToLatin1();
        items.append(QByteArray(item.data(), qsizetype(item.size())));
    }
    return items;
}
