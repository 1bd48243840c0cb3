#pragma once
// Built-in functions and system variables, and the accelerometer filter that AccelX/Y/Z read.

#include <cstdint>

#include "interp/tokenizer.h"
#include "interp/value.h"

struct Interpreter;

// The function table, ended by {0, nullptr}.
extern const NameRow kFunctionTable[];

// Calls the built-in of the current token (interp.functionId). False when the id is no function.
bool CallFunction(Interpreter& interp, Value& result);

// The functions without side effects whose arguments and result are numbers (the maths, INT,
// MOD, the angle conversions, the constants): how many arguments one takes (-1: not such a
// function), and its value.
int PureFunctionArguments(int32_t id);
double PureFunction(int32_t id, const double* args);
