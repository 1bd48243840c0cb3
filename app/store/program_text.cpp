#include "app/store/program_text.h"

namespace {
// The length of the blank at data[i] (0 when none): the no-break space is the UTF-8 pair C2 A0,
// so a character such as "\xC2\xA3" that begins a line keeps its first byte.
size_t BlankLength(const char* data, size_t i, size_t end) {
  unsigned char c = static_cast<unsigned char>(data[i]);
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1;
  return (c == 0xC2 && i + 1 < end && static_cast<unsigned char>(data[i + 1]) == 0xA0) ? 2 : 0;
}
}  // namespace

std::vector<std::string> SplitProgramLines(const char* data, size_t size, bool raw) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    bool end = i == size;
    if (!end && data[i] != '\n' && data[i] != 0) continue;
    if (end && i == start) break;  // nothing unfinished
    size_t stop = i - start > kMaxProgramLine ? start + kMaxProgramLine : i;
    // A line that is cut loses whole characters only: no UTF-8 sequence is left unfinished.
    if (stop < i)
      while (stop > start && (static_cast<unsigned char>(data[stop]) & 0xC0) == 0x80)
        --stop;
    size_t from = start;
    if (!raw)
      while (size_t n = from < stop ? BlankLength(data, from, stop) : 0)
        from += n;
    lines.emplace_back(data + from, stop - from);
    start = i + 1;
  }
  return lines;
}

size_t CountProgramLines(const char* data, size_t size) {
  size_t lines = 0, start = 0;
  for (size_t i = 0; i < size; ++i)
    if (data[i] == '\n' || data[i] == 0) {
      ++lines;
      start = i + 1;
    }
  return lines + (start < size ? 1 : 0);
}

bool EndsWithEmptyLine(const char* data, size_t size) {
  return size > 0 && data[size - 1] == 0 && (size == 1 || data[size - 2] == '\n' || data[size - 2] == 0);
}
