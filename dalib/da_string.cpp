/*
 * Helpers for fixed-size char buffers that always truncate and terminate. ReadLine and NextField
 * return where the next call should start, so callers loop until they return null.
 */
#include "dalib/da_string.h"

#include <cstring>

namespace {
bool EndsText(char c) {
  // ReadLine treats the byte 0xC1 like a NUL.
  return c == 0 || static_cast<unsigned char>(c) == 0xC1;
}
}  // namespace

size_t CopyBounded(char* buffer, size_t size, const char* text) {
  if (size == 0) return 0;
  // strnlen reads no more than size - 1 bytes of text.
  size_t n = strnlen(text, size - 1);
  memcpy(buffer, text, n);
  buffer[n] = 0;
  return n;
}

void PrependString(char* text, size_t size, const char* prefix) {
  size_t t = strlen(text), p = strlen(prefix);
  if (t + p + 1 > size) return;
  // memmove because the regions overlap; it also moves the terminating NUL.
  memmove(text + p, text, t + 1);
  memcpy(text, prefix, p);
}

void UpperCaseInPlace(char* text) {
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

const char* SkipBlanks(const char* text) {
  for (;; ++text) {
    unsigned char c = static_cast<unsigned char>(*text);
    if (c != 9 && c != 10 && c != 13 && c != 32 && c != 0xA0 && c != 0xC2) return text;
  }
}

const char* ReadLine(const char* source, char* buffer, size_t size) {
  if (size) buffer[0] = 0;
  if (!source || EndsText(*source)) return nullptr;
  size_t n = 0;
  while (!EndsText(*source) && *source != '\r' && *source != '\n') {
    if (n + 1 >= size) {
      buffer[n] = 0;
      // E.g. size 4 over "abcdef" copies "abc" and returns at "def".
      return source;  // the rest is read as the next line
    }
    buffer[n++] = *source++;
  }
  buffer[n] = 0;
  if (*source == '\r' || *source == '\n') {
    char first = *source++;
    // CR LF and LF CR count as one break, but CR CR ends two lines, the second empty.
    if ((*source == '\r' || *source == '\n') && *source != first) ++source;
  }
  return source;
}

const char* NextField(const char* source, char* buffer, size_t size, const char* delimiters) {
  if (size) buffer[0] = 0;
  if (!source) return nullptr;
  // Runs of delimiters are skipped, so no empty field is returned: ",,a,b" yields "a" first.
  while (*source && strchr(delimiters, *source))
    ++source;
  if (!*source) return nullptr;
  size_t n = 0;
  while (*source && !strchr(delimiters, *source)) {
    // An overlong field is cut but still scanned to its end.
    if (n + 1 < size) buffer[n++] = *source;
    ++source;
  }
  if (size) buffer[n] = 0;
  // At the end of source it returns the NUL's position, so the next call returns null.
  return *source ? source + 1 : source;
}

const char* CopyQuoted(const char* text, char* buffer, size_t size) {
  if (size) buffer[0] = 0;
  text = SkipBlanks(text);
  if (*text != '"') return nullptr;
  ++text;
  size_t n = 0;
  while (*text && *text != '"') {
    // The buffer keeps the partial text when null is returned for lack of room.
    if (n + 1 >= size) return nullptr;
    buffer[n++] = *text++;
    buffer[n] = 0;
  }
  return *text == '"' ? text + 1 : nullptr;
}
