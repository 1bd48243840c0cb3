#pragma once
// Block partners, found the way the executors jump: by block level, not by keyword (the parser
// computes the levels). Each returns a command index, or -1 when there is no partner.

#include <cstdint>

struct Interpreter;

// Where a false IF, or an ELSE reached from above, goes on: the command after the ELSE at the
// opener's level, or the next command at that level.
int32_t FindElseOrEnd(const Interpreter& interp, int32_t opener);
// The first command after a FOR at its level (its NEXT when the program is well formed).
int32_t FindForEnd(const Interpreter& interp, int32_t opener);
// The WEND after a WHILE at its level.
int32_t FindWend(const Interpreter& interp, int32_t opener);
// The WHILE before a WEND at its level.
int32_t FindWhile(const Interpreter& interp, int32_t wend);
