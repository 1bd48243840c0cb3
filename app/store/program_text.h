#pragma once
// The stored program text: command texts joined by line feeds, then one zero byte. No BASIC
// here, so the loader can be fuzzed on its own.

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kMaxProgramLine = 255;

// Splits file contents into lines ended by a line feed or a zero byte, each cut to 255
// characters (whole UTF-8 characters). An unfinished last line counts when non-empty. Unless raw, leading
// blanks (space, tab, CR, LF, the no-break space C2 A0) are removed.
std::vector<std::string> SplitProgramLines(const char* data, size_t size, bool raw);
// The number of lines SplitProgramLines finds, counted without copying them.
size_t CountProgramLines(const char* data, size_t size);
// Whether the last of those lines is the empty one that a saved program ends with (the empty
// command after the editor's last line break): "...\n" then the zero byte.
bool EndsWithEmptyLine(const char* data, size_t size);
