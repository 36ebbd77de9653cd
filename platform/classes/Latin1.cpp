// 8-bit text to Qt's strings and back, byte for character.
#include "Latin1.h"

QString ToQString(const String& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

String FromQString(const QString& text)
{
    return text.toLatin1().toStdString();
}
