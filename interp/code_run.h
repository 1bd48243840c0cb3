#pragma once
// The run loop's code (code_loop.cpp) and what compiles a command for it (compile.cpp).

#include <cstdint>

#include "interp/command_code.h"
#include "interp/interpreter.h"

// The program and variables a command was compiled for: code of another epoch compiles again.
inline uint64_t CodeEpoch(const Interpreter& in) {
  return (static_cast<uint64_t>(in.programGeneration) << 32) | in.variables.generation;
}

// Every command's kind in the run loop (Command::code) starts as kCodeCompile when the program or
// the variables changed since the kinds were last set.
void ResetCode(Interpreter& in);
inline void ResetCodeIfStale(Interpreter& in) {
  if (in.codeEpoch != CodeEpoch(in)) [[unlikely]]
    ResetCode(in);
}

// Compiles command (at index in the program list) into command.compiled.
void CompileCommand(Interpreter& interp, Command& command, int32_t index);

// Runs the commands from nextIndex on by their code, at most budget (at least 1) of them, until
// one needs its executor (its kind is kCodeNone, or its code cannot finish it without an error:
// then it has changed nothing). Returns how many ran; nextIndex is the command it stopped at, and
// current and lastIndex the last that ran. Lines passed over are not counted. No INPUT may be
// pending. kTick: the accelerometer ticks before each command after the first (none reads it).
// kTrace: each command is logged as it is entered, and tracedIndex is the last one logged.
template <bool kTick, bool kTrace>
int RunCode(Interpreter& in, int budget);
