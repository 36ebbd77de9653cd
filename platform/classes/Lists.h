// What the class library's lists share: the index check and the case-blind search. Used
// inside platform/ only.
#pragma once

#include <QString>

#include <functional>

// Raises Exception "List index out of bounds" unless 0 <= index <= last.
void CheckListIndex(int index, int last);

// The index of the first of count items equal to text regardless of letter case, or -1;
// item(i) gives item i.
int IndexOfText(const QString& text, int count, const std::function<QString(int)>& item);
