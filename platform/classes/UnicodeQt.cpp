// Display text to Qt's strings and back, through UTF-8.
#include "UnicodeQt.h"

QString ToQString(const UnicodeString& text)
{
    return QString::fromUtf8(text.Utf8().data(), static_cast<qsizetype>(text.Utf8().size()));
}

UnicodeString ToUnicodeString(const QString& text)
{
    return UnicodeString::FromUtf8(text.toUtf8().toStdString());
}
