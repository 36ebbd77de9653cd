// The desktop's clipboard, as programs that paste text or links read it.
#pragma once

#include "classes/UnicodeString.h"

// Puts text on the clipboard as plain text, and link beside it as a URI list, so that a program
// that takes links (a browser's address bar, a file manager) gets the link alone.
void CopyTextAndLink(const UnicodeString& text, const UnicodeString& link);
