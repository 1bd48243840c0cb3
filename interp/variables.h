#pragma once
// Variables and arrays: lookup by name hash, element access.

#include <cstdint>

#include "interp/interpreter.h"
#include "interp/value.h"

void ClearVariables(Interpreter& interp);

// The variable with this hash, or null; one probe in the common case.
inline Value* LookUpVariable(Variables& vars, uint32_t hash) {
  size_t mask = vars.table.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const VariableSlot& slot = vars.table[i];
    if (!slot.value) return nullptr;
    if (slot.hash == hash) return slot.value;
  }
}

// FindVariable when the variable does not exist yet.
Value* AddVariable(Interpreter& interp, const char* name, uint32_t hash, bool create);

// Finds the variable with this name hash; creates it when absent and create is set (a "$" name is
// a string), otherwise returns the shared empty value (reading 0).
inline Value* FindVariable(Interpreter& interp, const char* name, uint32_t hash, bool create) {
  if (Value* found = LookUpVariable(interp.variables, hash)) return found;
  return AddVariable(interp, name, hash, create);
}

// Element rules: n subscripts (1..4), already truncated. Raise error 11 on a bad subscript.
bool ReadElement(Interpreter& interp, const Value& var, const int32_t* subscripts, int n, Value& result);
bool WriteElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, const Value& value);
// The same store, taking over a temporary's text instead of copying it.
bool MoveElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, Value& value);
// The store of a number into an element of a numeric array.
bool WriteNumberElement(Interpreter& interp, Value& var, const int32_t* subscripts, int n, double number);

// DIM's building step: a fresh array of the given sizes (already checked) in var.
void BuildArray(Value& var, const int32_t* dims, int rank);
