#pragma once
// HashName, and turning one line into tokens; the run-time token cursor.

#include <cstdint>
#include <string_view>

#include "interp/command.h"
#include "interp/interpreter.h"

struct Interpreter;

// A word held in the row itself: a table of pointers would be relocated at every start.
constexpr size_t kLongestWord = 23;
struct NameRow {
  int32_t id;
  char text[kLongestWord + 1];  // "" ends a table
};

// CRC-32 (IEEE 802.3) of the text with every byte ASCII upper-cased.
uint32_t HashName(std::string_view text);
// The same CRC-32 without upper-casing.
uint32_t HashExact(std::string_view text);

// The scanner's state while one line is tokenized. It is kept apart from the interpreter's
// current-token fields, so that an executor may tokenize a line (READ, INPUT) in mid-statement.
struct Scanner {
  const char* cursor = nullptr;  // null once the line is used up
  char text[256] = {};
  int32_t length = 0;
  int32_t type = 0;
  int32_t keywordId = 0;
  int32_t functionId = 0;
  bool dataMode = false;  // "-" starts a number token (DATA items)
  bool running = false;   // "A:" and "B:" are names, not drive keywords, while a program runs
};

// Reads one token at scanner.cursor; false when none could be read.
bool ScanToken(Scanner& scanner);
// Rebuilds command.tokens from command.text and sets command.id.
void Tokenize(Interpreter& interp, Command& command);
// Keywords upper case, function names as the function table writes them, no leading blanks.
void CapitalizeCommandTokens(Interpreter& interp, Command& command);

// Run-time cursor over interp.current's tokens. NextToken returns false (and an empty tokenText)
// at the end of the statement. Inline: the evaluator calls it for every token it reads.
inline bool NextToken(Interpreter& interp) {
  const DaArray<Token>& tokens = interp.current->tokens;
  if (interp.tokenIndex >= 0 && interp.tokenIndex < tokens.Count()) {
    const Token& t = tokens[interp.tokenIndex++];
    interp.token = &t;
    interp.tokenText = t.text.c_str();
    interp.tokenHash = t.hash;
    interp.tokenType = t.type;
    interp.keywordId = t.keywordId;
    interp.functionId = t.functionId;
    return true;
  }
  interp.tokenText = "";
  ++interp.tokenIndex;
  return false;
}
inline void UngetToken(Interpreter& interp) {
  --interp.tokenIndex;
}
