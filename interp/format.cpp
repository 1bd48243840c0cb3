// Numbers to text. Every printed number goes through single precision first, so 123456789
// prints as 123456792 and 0.1 + 0.2 as 0.300000.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/interpreter.h"
#include "interp/variables.h"

namespace {

// Writes n as "%d" would, without the cost of a format string; returns the length.
size_t WriteInt(int32_t n, char* out, size_t outSize) {
  char digits[12];
  size_t k = 0;
  uint32_t u = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (n < 0) digits[k++] = '-';
  size_t length = 0;
  while (k > 0 && length + 1 < outSize)
    out[length++] = digits[--k];
  out[length] = 0;
  return length;
}

// Puts one space in front when it still fits.
bool PrependSpace(char* text, size_t size) {
  size_t length = strlen(text);
  if (length + 2 > size) return false;
  memmove(text + 1, text, length + 1);
  text[0] = ' ';
  return true;
}

bool ValidPicture(const char* picture, int& whole, int& decimals, bool& point) {
  whole = decimals = 0;
  point = false;
  for (const char* p = picture; *p; ++p) {
    if (*p == '.') {
      if (point) return false;
      point = true;
    } else if (*p == '#') {
      ++(point ? decimals : whole);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool FormatNumber(Interpreter& interp, const char* picture, double number, char* out, size_t outSize) {
  if (outSize == 0) return false;
  float f = static_cast<float>(number);
  bool integral = f - std::floor(f) == 0;
  if (!picture || !picture[0]) {
    if (integral)
      WriteInt(TruncateToInt32(f), out, outSize);
    else
      snprintf(out, outSize, "%f", static_cast<double>(f));
    return true;
  }
  int whole, decimals;
  bool point;
  if (!ValidPicture(picture, whole, decimals, point)) {
    RaiseError(interp, kErrInvalidArgument);
    return false;
  }
  size_t before;  // characters that count towards the picture's width
  if (!point) {
    size_t length = WriteInt(TruncateToInt32(f), out, outSize);
    if (length + 1 < outSize) {
      out[length] = ' ';
      out[length + 1] = 0;
    }
    before = length;
  } else {
    char format[16];
    snprintf(format, sizeof format, "%%.%df ", decimals);
    snprintf(out, outSize, format, static_cast<double>(f));
    const char* dot = strchr(out, '.');
    before = dot ? static_cast<size_t>(dot - out) : strlen(out);
  }
  for (; before < static_cast<size_t>(whole); ++before)
    if (!PrependSpace(out, outSize)) break;
  return true;
}
