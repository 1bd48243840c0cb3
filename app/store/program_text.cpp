#include "app/store/program_text.h"

namespace {
bool IsLeadingBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0xC2;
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
    size_t from = start;
    if (!raw)
      while (from < stop && IsLeadingBlank(static_cast<unsigned char>(data[from])))
        ++from;
    lines.emplace_back(data + from, stop - from);
    start = i + 1;
  }
  return lines;
}
