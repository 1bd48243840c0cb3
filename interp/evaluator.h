#pragma once
// The expression evaluator: recursive descent over the current command's tokens, computing as it
// parses. Also the number-to-text conversion every printed number goes through.

#include <cstddef>

#include "interp/interpreter.h"
#include "interp/value.h"

// The current token is the one-character punctuation c (an unterminated literal is punctuation
// too). At the end of the statement tokenText is "", which matches nothing.
inline bool IsOp(const Interpreter& in, char c) {
  return in.tokenType == kPunctuation && in.tokenText[0] == c && in.tokenText[1] == 0;
}

// Evaluates one full expression from the next token. The token after the expression is pushed
// back. An expression missing entirely sets errorCode 5 without reporting anything.
void Evaluate(Interpreter& interp, Value& result);

// Combines two values into left; op is the punctuation character, or 'N' (<>), 'L' (<=), 'G' (>=).
void ApplyOperator(Interpreter& interp, char op, Value& left, const Value& right);

// Number to text through single precision; a non-empty picture is PRINT USING's. Returns false
// (after raising "Invalid Argument") for a bad picture.
bool FormatNumber(Interpreter& interp, const char* picture, double number, char* out, size_t outSize);
