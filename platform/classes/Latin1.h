// The one conversion between the program's 8-bit text and Qt's strings: a byte is one Latin-1
// character. Used inside platform/ only.
#pragma once

#include "SysUtils.h"

#include <QString>

QString ToQString(const String& text);
// Characters outside Latin-1 become "?".
String FromQString(const QString& text);
