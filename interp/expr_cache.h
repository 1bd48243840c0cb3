#pragma once
// Compiled numeric expressions. The first time an expression is evaluated, it is translated into
// a short postfix program when it is purely numeric (literals, numeric variables and elements,
// operators, the side-effect-free maths functions); later evaluations run that program instead of
// walking the tokens again. Anything unusual at run time (an array where a scalar stood, a
// subscript out of range) falls back to the token walk, which then reports exactly what it
// always did: compiled expressions have no side effects, so running them twice is harmless.

#include <cstdint>
#include <vector>

#include "interp/value.h"

struct Interpreter;
struct Token;

struct ExprOp {
  uint8_t code;   // ExprCode
  uint8_t count;  // subscripts or arguments
  char op;        // binary operator ('+', 'N', ...) or function id for calls
  int32_t id = 0;
  double number = 0;
  Value* var = nullptr;
};

struct CompiledExpr {
  const Token* owner = nullptr;  // the token the expression starts at
  uint32_t generation = 0;       // Variables::generation the variable pointers belong to
  int32_t endIndex = 0;          // index of the token that ends the expression
  bool usable = false;           // false: always walk the tokens
  uint8_t shape = 0;             // a common small form run without the general loop
  std::vector<ExprOp> ops;
};

struct ExprCache {
  std::vector<CompiledExpr> entries;
};

// Evaluates the expression starting at the next token from its compiled form, compiling it on
// first use. True with the result set and the cursor where the token walk would leave it; false
// when the expression has to be walked (nothing but result has been changed then).
bool EvaluateCompiledNumber(Interpreter& interp, double& result);
// A number argument (a condition, a subscript): from the compiled form when there is one, else by the
// token walk, where a string result raises stringError. False after any error.
bool EvaluateNumberByWalk(Interpreter& interp, double& result, int32_t stringError);
inline bool EvaluateNumber(Interpreter& interp, double& result, int32_t stringError) {
  return EvaluateCompiledNumber(interp, result) || EvaluateNumberByWalk(interp, result, stringError);
}
inline bool EvaluateCompiled(Interpreter& interp, Value& result) {
  double value;
  if (!EvaluateCompiledNumber(interp, value)) return false;
  SetNumber(result, value);
  return true;
}
