#pragma once
// One program line (one editor line) and the label table's record.

#include <cstdint>
#include <string>

#include "dalib/da_array.h"
#include "interp/plan.h"
#include "interp/token.h"

struct Command {
  int32_t id = 0;         // statement id (interp/token.h)
  std::string text;       // the line as typed, without leading white space, keywords capitalised
  int32_t level = 0;      // block level: nesting of IF/FOR/WHILE
  DaArray<Token> tokens;  // exactly as many as the line holds: a program may have millions
  Plan plan;              // the decoded form the run loop may use instead of the executor
};

struct Label {
  char name[32] = {};  // at most 31 characters, without the trailing ':'
  int32_t commandIndex = 0;
};
