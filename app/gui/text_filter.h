#pragma once
// What the editor accepts: the characters of the Mac OS Roman set, which every stored program
// can hold. Line breaks become "\n"; other control characters are dropped.

#include <QString>

bool IsMacRomanCharacter(char32_t c);
// The text with what the editor cannot hold taken out; dropped counts the characters removed.
QString FilterEditorText(const QString& text, int* dropped = nullptr);
