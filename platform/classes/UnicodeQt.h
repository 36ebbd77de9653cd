// The one conversion between display text and Qt's strings. Used inside platform/ only.
#pragma once

#include "UnicodeString.h"

#include <QString>

QString ToQString(const UnicodeString& text);
UnicodeString ToUnicodeString(const QString& text);
