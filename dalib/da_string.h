#pragma once
// Bounded strings: texts that pass through fixed-size buffers are cut to fit (at most size - 1
// characters and always a terminating NUL), never overflow.

#include <cstddef>

// Copies at most size - 1 characters of text and terminates. Returns the number copied.
size_t CopyBounded(char* buffer, size_t size, const char* text);
// Puts prefix in front of text when the whole still fits in size bytes; otherwise leaves text.
void PrependString(char* text, size_t size, const char* prefix);
// ASCII upper-casing of every byte.
void UpperCaseInPlace(char* text);
// Skips tab, line feed, carriage return, space and the bytes 0xA0 and 0xC2.
const char* SkipBlanks(const char* text);
// Copies one line (CR, LF, CR LF or LF CR ends it; NUL or 0xC1 ends the text) and returns where
// the next starts; null (with an empty line) when source is already at its end. An overlong line
// continues at the first character not copied.
const char* ReadLine(const char* source, char* buffer, size_t size);
// Skips leading delimiters, copies the field up to the next delimiter and returns the position
// after that delimiter, or null at the end of source.
const char* NextField(const char* source, char* buffer, size_t size, const char* delimiters);
// Skips blanks and copies a double-quoted text; returns the position after the closing quote, or
// null when there is no opening quote or no closing one within the text or the size.
const char* CopyQuoted(const char* text, char* buffer, size_t size);
