#pragma once
// The keyword table, HashName, and turning one line into tokens; the run-time token cursor.

#include <cstdint>
#include <string_view>

#include "interp/command.h"

struct Interpreter;

struct NameRow {
  int32_t id;
  const char* text;
};

// CRC-32 (IEEE 802.3) of the text with every byte ASCII upper-cased.
uint32_t HashName(std::string_view text);
// The same CRC-32 without upper-casing.
uint32_t HashExact(std::string_view text);

// Reads one token at interp.cursor into the current-token fields; false when none could be read.
bool ScanToken(Interpreter& interp);
// Rebuilds command.tokens from command.text and sets command.id.
void Tokenize(Interpreter& interp, Command& command);
// Keywords upper case, function names as the function table writes them, no leading blanks.
void CapitalizeCommandTokens(Interpreter& interp, Command& command);

// Run-time cursor over interp.current's tokens. NextToken returns false (and an empty tokenText)
// at the end of the statement.
bool NextToken(Interpreter& interp);
void UngetToken(Interpreter& interp);
