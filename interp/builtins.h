#pragma once
// Built-in functions and system variables, and the accelerometer filter that AccelX/Y/Z read.

#include <cstdint>
#include <string>
#include <string_view>

#include "interp/tokenizer.h"
#include "interp/value.h"

struct Interpreter;

// Ids of the string functions the compiled forms know.
enum StringFunctionId : int32_t {
  kFnLeft = 1,
  kFnMid = 2,
  kFnRight = 3,
  kFnChr = 18,
  kFnVal = 19,
  kFnAsc = 20,
  kFnLen = 21,
};

// The piece LEFT$, MID$ or RIGHT$ takes of s: n is the position or count argument, count MID$'s
// length argument (the string's length when absent). Empty for counts and positions outside s.
std::string_view SlicePiece(const std::string& s, int32_t id, double n, int64_t count);
// CHR$'s character for a code (0 stands for the empty string).
char CharacterOf(double code);
// VAL, ASC or LEN of a string.
double StringNumber(int32_t id, const std::string& t);

// The function table, ended by {0, nullptr}.
extern const NameRow kFunctionTable[];

// Calls the built-in of the current token (interp.functionId). False when the id is no function.
bool CallFunction(Interpreter& interp, Value& result);

// The functions without side effects whose arguments and result are numbers (the maths, INT,
// MOD, the angle conversions, the constants): how many arguments one takes (-1: not such a
// function), and its value.
int PureFunctionArguments(int32_t id);
double PureFunction(int32_t id, const double* args);
