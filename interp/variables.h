#pragma once
// Variables and arrays: lookup by name hash, element access.

#include <cstdint>

#include "interp/value.h"

struct Interpreter;

// Finds the variable with this name hash; creates it when absent and create is set (a "$" name is
// a string), otherwise returns the shared empty value.
Value* FindVariable(Interpreter& interp, const char* name, uint32_t hash, bool create);
void ClearVariables(Interpreter& interp);

// Element rules: n subscripts (1..4), already truncated. Raise error 11 on a bad subscript.
bool ReadElement(Interpreter& interp, const Value& var, const int32_t* subscripts, int n, Value& result);
bool WriteElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, const Value& value);
