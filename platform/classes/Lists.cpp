// The lists' index check and their case-blind search.
#include "Lists.h"

#include "Exception.h"
#include "Translate.h"

// Callers pass Count() - 1 to reach an item and Count() to insert; an empty list's Count() - 1 is
// -1, which refuses every index.
void CheckListIndex(int index, int last)
{
    if (index < 0 || index > last)
        throw Exception(Translate("Errors", "List index out of bounds").ToLatin1());
}

int IndexOfText(const QString& text, int count, const std::function<QString(int)>& item)
{
    for (int i = 0; i < count; ++i)
        if (QString::compare(item(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
