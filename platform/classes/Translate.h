// Display texts in the player's language: the one marker that Qt Linguist's lupdate extracts,
// and the catalogues that the program's application objects load.
#pragma once

#include "UnicodeString.h"

#include <vector>

// The text in the player's language, or the text itself where its catalogue has none (always
// in an English or C locale). context names where the text shows, for the translator; lupdate
// finds the call by this name, so both arguments must be literals.
UnicodeString Translate(const char* context, const char* text);
// The same for a text that counts: %n in it is count, and the catalogue gives the form that
// the language takes for that count. disambiguation tells apart two equal texts, or is "".
UnicodeString Translate(const char* context, const char* text, const char* disambiguation, int count);

// "a, b or c" in the player's language; the items as given when there is only one.
UnicodeString Alternatives(const std::vector<UnicodeString>& items);

// Makes every application object the program creates from now on load, for the first of the
// player's languages (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG) that is not English and has
// a catalogue, the program's catalogue of that name and Qt's own. A program that never calls
// it shows its texts as written.
void UseTranslations(const char* catalogue);

// Gives the Qt application just made Qt's own catalogue for that language, for the texts that
// Qt makes itself (its dialogs' buttons, the command line's help), when UseTranslations asked.
void InstallTranslations();
