// Pasted text to commands: a line-numbered program with ':' separators and one-line IFs becomes
// one command per statement, each one-line IF a block.
#include <strings.h>

#include <cctype>

#include "interp/storage_host.h"

namespace {

// A longer line is cut here; the rest, after any blanks, is read as a line of its own.
constexpr size_t kMaxPasteLine = 1023;
// At most this many digits after THEN become a GOTO's target.
constexpr size_t kMaxTarget = 15;

bool IsPasteBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0xC2;
}
bool EndsText(unsigned char c) {
  return c == 0 || c == 0xC1;
}

// True when the four characters ending just before i are word, in any case.
bool WordBefore(const std::string& line, size_t i, const char* word) {
  return i >= 4 && strncasecmp(line.c_str() + i - 4, word, 4) == 0;
}

// One line's statements, in order, into out.
void SplitLine(const std::string& line, std::vector<std::string>& out) {
  size_t n = line.size();
  size_t start = 0;
  // afterIf marks a THEN or ELSE met on this line; endIf marks that a statement followed it, so
  // the line's IF needs a closing END IF.
  bool inQuotes = false, afterIf = false, endIf = false;
  auto add = [&](size_t from, size_t to, size_t minimum) {
    if (to > from && to - from > minimum) out.push_back(line.substr(from, to - from));
  };
  for (size_t i = 0; i < n; ++i) {
    char c = line[i];
    if (c == '"') inQuotes = !inQuotes;
    if (inQuotes || c == '"') continue;
    if (c == ':' && i + 1 < n) {
      // A colon as the line's last character splits nothing, and a piece of one character is
      // dropped.
      add(start, i, 1);
      start = i + 1;
      endIf |= afterIf;
    } else if (WordBefore(line, i, "THEN")) {
      // Example: "IF A THEN 100" gives "IF A THEN", "GOTO 100", "END IF"; "IF A THEN B=1:C=2"
      // gives "IF A THEN", "B=1", "C=2", "END IF".
      add(start, i, 4);
      afterIf = true;
      size_t digits = i + 1;
      while (digits < n && digits - (i + 1) < kMaxTarget && isdigit(static_cast<unsigned char>(line[digits])))
        ++digits;
      if (digits > i + 1) {
        out.push_back("GOTO " + line.substr(i + 1, digits - (i + 1)));
        endIf = true;
      }
      // The character right after THEN, and any digits, are skipped; the loop resumes at start.
      start = digits;
      i = digits - 1;
    } else if (WordBefore(line, i, "ELSE")) {
      // The statement before ELSE ends where the word begins, four characters back.
      add(start, i - 4, 1);
      out.push_back("ELSE");
      afterIf = true;
      start = i + 1;
    }
  }
  if (start < n) {
    add(start, n, 1);
    endIf |= afterIf;
  }
  if (endIf) out.push_back("END IF");
}

}  // namespace

std::vector<std::string> PasteCommandTexts(std::string_view text, size_t maxCommands) {
  std::vector<std::string> out;
  size_t pos = 0, size = text.size();
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // Stops only once more than maxCommands texts are out, so the caller can tell an over-long paste
  // by the count.
  while (out.size() <= maxCommands) {
    while (pos < size && IsPasteBlank(at(pos)))
      ++pos;
    if (pos >= size || EndsText(at(pos))) break;
    std::string line;
    while (pos < size && !EndsText(at(pos)) && at(pos) != '\r' && at(pos) != '\n' &&
           line.size() < kMaxPasteLine) {
      unsigned char c = at(pos++);
      // Control and non-ASCII bytes become spaces.
      line += (c < 32 || c >= 128) ? ' ' : static_cast<char>(c);
    }
    // A CR LF or LF CR pair is one line end.
    if (pos < size && (at(pos) == '\r' || at(pos) == '\n')) {
      unsigned char first = at(pos++);
      if (pos < size && (at(pos) == '\r' || at(pos) == '\n') && at(pos) != first) ++pos;
    }
    if (line.empty()) break;
    SplitLine(line, out);
  }
  return out;
}
