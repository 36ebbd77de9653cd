// The lists' index check and their case-blind search.
#include "Lists.h"

#include "Exception.h"
#include "Latin1.h"

void CheckListIndex(int index, int last)
{
    if (index < 0 || index > last)
        throw Exception("List index out of bounds");
}

int IndexOfText(const String& text, int count, const std::function<String(int)>& item)
{
    const QString wanted = ToQString(text);
    for (int i = 0; i < count; ++i)
        if (QString::compare(ToQString(item(i)), wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
