#pragma once
// One program line (one editor line) and the label table's record.

#include <cstdint>
#include <string>

#include "dalib/da_array.h"
#include "interp/command_code.h"
#include "interp/token.h"

// A power of two in size, so that the run loop finds a command by its index with a shift.
struct alignas(256) Command {
  int32_t id = 0;         // statement id (interp/token.h)
  std::string text;       // the line as typed, without leading white space, keywords capitalised
  int32_t level = 0;      // block level: nesting of IF/FOR/WHILE
  DaArray<Token> tokens;  // exactly as many as the line holds: a program may have millions
  CommandCode compiled;   // the compiled form the run loop may use instead of the executor
  // The run loop's kind of this command: code.kind once compiled in the current epoch
  // (Interpreter::codeEpoch), else kCodeCompile.
  uint8_t code = kCodeCompile;
};
static_assert(sizeof(Command) == 256, "a command outgrew its 256 bytes: raise the alignment");

struct Label {
  char name[32] = {};  // at most 31 characters, without the trailing ':'
  int32_t commandIndex = 0;
};
