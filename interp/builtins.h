#pragma once
// Built-in functions and system variables, and the accelerometer filter that AccelX/Y/Z read.

#include "interp/tokenizer.h"
#include "interp/value.h"

struct Interpreter;

// The function table, ended by {0, nullptr}.
extern const NameRow kFunctionTable[];

// Calls the built-in of the current token (interp.functionId). False when the id is no function.
bool CallFunction(Interpreter& interp, Value& result);
