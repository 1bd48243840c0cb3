// Numbers to text. Every printed number goes through single precision first, so 123456789
// prints as 123456792 and 0.1 + 0.2 as 0.300000.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/interpreter.h"
#include "interp/variables.h"

namespace {

// Writes n as "%d" would, without the cost of a format string, two digits a step; cut to what
// fits. Returns the length.
size_t WriteInt(int32_t n, char* out, size_t outSize) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint32_t u = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  size_t digits;  // by comparisons: a loop with a multiply cost a third of the whole
  if (u < 100000) {
    digits = u < 100 ? (u < 10 ? 1 : 2) : u < 1000 ? 3 : u < 10000 ? 4 : 5;
  } else {
    digits = u < 10000000 ? (u < 1000000 ? 6 : 7) : u < 100000000 ? 8 : u < 1000000000 ? 9 : 10;
  }
  size_t length = digits + (n < 0 ? 1 : 0);
  if (length + 1 > outSize) {  // rare: the leading characters that fit
    char whole[12];
    WriteInt(n, whole, sizeof whole);
    memcpy(out, whole, outSize - 1);
    out[outSize - 1] = 0;
    return outSize - 1;
  }
  out[0] = '-';
  char* p = out + length;
  *p = 0;
  while (u >= 100) {
    uint32_t pair = u % 100;
    u /= 100;
    p -= 2;
    memcpy(p, kPairs + 2 * pair, 2);
  }
  if (u >= 10) {
    memcpy(p - 2, kPairs + 2 * u, 2);
  } else {
    p[-1] = static_cast<char>('0' + u);
  }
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

// A number by a USING picture ("##.##"): the whole part's digits padded in front to the
// picture's width. Out of line: plain numbers are what most prints format.
[[gnu::noinline]] bool FormatWithPicture(Interpreter& interp, const char* picture, float f, int32_t truncated,
                                         char* out, size_t outSize) {
  int whole, decimals;
  bool point;
  if (!ValidPicture(picture, whole, decimals, point)) {
    RaiseError(interp, kErrInvalidArgument);
    return false;
  }
  size_t before;  // characters that count towards the picture's width
  if (!point) {
    size_t length = WriteInt(truncated, out, outSize);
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

}  // namespace

bool FormatNumber(Interpreter& interp, const char* picture, double number, char* out, size_t outSize) {
  if (outSize == 0) return false;
  float f = static_cast<float>(number);
  // Whole or not without a call to floor: below 2^31 by the round trip through an integer, above
  // it every finite float is whole.
  bool integral;
  int32_t truncated;
  if (std::fabs(f) < 2147483648.0f) {
    truncated = static_cast<int32_t>(f);
    integral = static_cast<float>(truncated) == f;
  } else {
    integral = std::isfinite(f);
    truncated = TruncateToInt32(f);
  }
  if (!picture || !picture[0]) {
    if (integral)
      WriteInt(truncated, out, outSize);
    else
      snprintf(out, outSize, "%f", static_cast<double>(f));
    return true;
  }
  return FormatWithPicture(interp, picture, f, truncated, out, outSize);
}
