#pragma once
// Argument reading shared by the graphics and sprite executors: a numeric argument raises its
// code when the evaluation fails or gives a string; separators and the end of the statement are
// checked with the codes each statement documents.

#include <cstring>

#include "interp/errors.h"
#include "interp/evaluator.h"
#include "interp/expr_cache.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

// Evaluates the next argument into v; false (after raising failCode) when the evaluation fails.
inline bool ReadValue(Interpreter& interp, Value& v, int32_t failCode) {
  interp.errorCode = 0;
  Evaluate(interp, v);
  if (interp.errorCode == 0) return true;
  RaiseError(interp, failCode);
  return false;
}

// A numeric argument: evaluation failure raises failCode, a string raises stringCode.
inline bool ReadNumber(Interpreter& interp, double& out, int32_t failCode = kErrTypeMismatch,
                       int32_t stringCode = kErrTypeMismatch) {
  // Most arguments are compiled numeric expressions: read straight into out, no Value made.
  interp.errorCode = 0;
  if (EvaluateCompiledNumber(interp, out)) return true;
  Value v;
  if (!ReadValue(interp, v, failCode)) return false;
  if (v.isString || v.isArray) {
    RaiseError(interp, stringCode);
    return false;
  }
  out = v.number;
  return true;
}

inline bool IsComma(const Interpreter& interp) {
  return interp.tokenType == kPunctuation && strcmp(interp.tokenText, ",") == 0;
}

// Takes the next token; it must be a comma, else code is raised.
inline bool ExpectComma(Interpreter& interp, int32_t code = kErrSyntax) {
  if (NextToken(interp) && IsComma(interp)) return true;
  RaiseError(interp, code);
  return false;
}

// After an argument: 1 when a comma follows (another argument comes), 0 at the end of the
// statement, -1 after raising code for anything else.
inline int MoreArguments(Interpreter& interp, int32_t code) {
  if (!NextToken(interp)) return 0;
  if (IsComma(interp)) return 1;
  RaiseError(interp, code);
  return -1;
}

// The statement must end here, else code is raised.
inline bool ExpectEnd(Interpreter& interp, int32_t code) {
  if (!NextToken(interp)) return true;
  RaiseError(interp, code);
  return false;
}

// Reads count comma-separated numeric arguments (the first without a comma before it).
inline bool ReadNumbers(Interpreter& interp, double* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !ExpectComma(interp)) return false;
    if (!ReadNumber(interp, out[i])) return false;
  }
  return true;
}
