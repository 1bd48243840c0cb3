#pragma once
// Built-in functions and system variables, and the accelerometer filter that AccelX/Y/Z read.

#include <cstdint>
#include <string>
#include <string_view>

#include "interp/functions.h"
#include "interp/tokenizer.h"
#include "interp/value.h"

struct Interpreter;

// Function ids, from the function list.
#define BRINDLE_FUNCTION_ID(name, id, text, kind, arguments) kFn##name = id,
enum FunctionId : int32_t { BRINDLE_FUNCTIONS(BRINDLE_FUNCTION_ID) };
#undef BRINDLE_FUNCTION_ID

enum class FunctionKind : uint8_t { kNone, kSlice, kOfString, kMaths, kOfNumber, kSpaces, kText, kSystem };

// One more than the largest function id: the size of the tables indexed by id.
constexpr int32_t kFunctionIdCount = [] {
  int32_t largest = 0;
#define BRINDLE_FUNCTION_MAX(name, id, text, kind, arguments) largest = id > largest ? id : largest;
  BRINDLE_FUNCTIONS(BRINDLE_FUNCTION_MAX)
#undef BRINDLE_FUNCTION_MAX
  return largest + 1;
}();

// The names the tokenizer matches: every function's, then the aliases.
#define BRINDLE_FUNCTION_ONE(...) +1
constexpr size_t kFunctionNameCount =
    0 BRINDLE_FUNCTIONS(BRINDLE_FUNCTION_ONE) BRINDLE_FUNCTION_ALIASES(BRINDLE_FUNCTION_ONE);
#undef BRINDLE_FUNCTION_ONE

// The piece LEFT$, MID$ or RIGHT$ takes of s: n is the position or count argument, count MID$'s
// length argument (the string's length when absent). Empty for counts and positions outside s.
std::string_view SlicePiece(const std::string& s, int32_t id, double n, int64_t count);
// CHR$'s character for a code (0 stands for the empty string).
char CharacterOf(double code);
// VAL, ASC or LEN of a string.
double StringNumber(int32_t id, const std::string& t);

// The function table, ended by {0, nullptr}.
extern const NameRow kFunctionTable[kFunctionNameCount + 1];

// Calls the built-in of the current token (interp.functionId). False when the id is no function.
bool CallFunction(Interpreter& interp, Value& result);

// The functions without side effects whose arguments and result are numbers (the maths, INT,
// MOD, the angle conversions, the constants): how many arguments one takes (-1: not such a
// function), and its value.
int PureFunctionArguments(int32_t id);
double PureFunction(int32_t id, const double* args);
