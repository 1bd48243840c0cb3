#pragma once
// The expression evaluator: recursive descent over the current command's tokens, computing as it
// parses. Also the number-to-text conversion every printed number goes through.

#include <cstddef>

#include "interp/value.h"

struct Interpreter;

// Evaluates one full expression from the next token. The token after the expression is pushed
// back. An expression missing entirely sets errorCode 5 without reporting anything.
void Evaluate(Interpreter& interp, Value& result);

// Combines two values into left; op is the punctuation character, or 'N' (<>), 'L' (<=), 'G' (>=).
void ApplyOperator(Interpreter& interp, char op, Value& left, const Value& right);

// Number to text through single precision; a non-empty picture is PRINT USING's. Returns false
// (after raising "Invalid Argument") for a bad picture.
bool FormatNumber(Interpreter& interp, const char* picture, double number, char* out, size_t outSize);
