// Text as the rules hold it (the 8-bit String of the wire and the history file) and as QtTest
// compares and prints it.
#pragma once

#include "classes/SysUtils.h"

#include <QByteArray>

#include <cstddef>

inline QByteArray Bytes(const String& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

inline String Text(const QByteArray& bytes)
{
    return String(bytes.constData(), std::size_t(bytes.size()));
}
