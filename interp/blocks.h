#pragma once
// Block partners, found the way the executors jump: by block level, not by keyword (the parser
// computes the levels). Each returns a command index, or -1 when there is no partner.
//
// Every answer is what a walk from the opener would find, but the walks are done once per version
// of the program, for all commands together, so that deep nesting costs linear time rather than a
// walk per block.

#include <cstdint>
#include <vector>

struct Command;
struct Interpreter;

// The partners of every command of one version of the program list. Built on first use after the
// program, its levels or its labels changed.
struct BlockIndex {
  uint32_t generation = 0;             // programGeneration it was built for; 0: not built
  int32_t count = 0;                   // the number of commands it was built for
  std::vector<int32_t> nextSameLevel;  // the next command at the same level
  std::vector<int32_t> nextWend;       // the next WEND at the same level
  std::vector<int32_t> previousWhile;  // the nearest earlier WHILE at the same level
  std::vector<int32_t> nextRunnable;   // the first command from here on that is not passed over
  uint64_t builds = 0;                 // how often it was built (tests check that runs reuse it)
};

// Where a false IF, or an ELSE reached from above, goes on: the command after the ELSE at the
// opener's level, or the next command at that level.
int32_t FindElseOrEnd(const Interpreter& interp, int32_t opener);
// The first command after a FOR at its level (its NEXT when the program is well formed).
int32_t FindForEnd(const Interpreter& interp, int32_t opener);
// The WEND after a WHILE at its level.
int32_t FindWend(const Interpreter& interp, int32_t opener);
// The WHILE before a WEND at its level.
int32_t FindWhile(const Interpreter& interp, int32_t wend);
// The first command from index on that the dispatch does not pass over (an empty line, a label,
// REM or ENDIF); the end of the list when there is none. An index outside the list is returned
// as it is.
int32_t PastPassedOver(const Interpreter& interp, int32_t index);
// Whether the dispatch passes over a command without running anything.
bool IsPassedOver(const Command& command);
