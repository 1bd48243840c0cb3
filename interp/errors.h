/*
 * Defines the error codes and their message texts from one list, and declares the calls that
 * report and look them up. RaiseError aborts pending input, stores the code in errorCode, counts
 * it in raisedCount and prints the message. During a run it also commits data files, records the
 * failing command as errorIndex and clears nextIndex so the run stops. Code 0 is no error, which
 * callers test with a plain check of errorCode.
 */
#pragma once
// Interpreter errors: numbered codes with fixed message texts. An executor calls RaiseError and
// returns; the engine stops the run.

#include <cstdint>

struct Interpreter;

// Each entry is name, code, text. The message table is indexed by position while the enum takes
// the code, so codes must run from 0 upward in list order without gaps. A text longer than
// kLongestMessage bytes fails to compile.
#define BRINDLE_ERROR_LIST(X)                                    \
  X(kErrNone, 0, "")                                             \
  X(kErrSyntax, 1, "Syntax Error")                               \
  X(kErrParentheses, 2, "Unbalaced Parentheses")                 \
  X(kErrQuotes, 3, "Unbalaced Quotes")                           \
  X(kErrExpressionExpected, 4, "Expression Expected")            \
  X(kErrTypeMismatch, 5, "Types Mismatch")                       \
  X(kErrToExpected, 6, "TO expected")                            \
  X(kErrTooManyFor, 7, "Too many nested FOR Loops")              \
  X(kErrNextWithoutFor, 8, "NEXT without FOR")                   \
  X(kErrWhileWithoutWend, 9, "WHILE without WEND")               \
  X(kErrWendWithoutWhile, 10, "WEND without WHILE")              \
  X(kErrArrayBounds, 11, "Invalid array bounds")                 \
  X(kErrIfWithoutThen, 12, "IF without THEN")                    \
  X(kErrPastThen, 13, "Unexpected command past THEN")            \
  X(kErrUndefinedLabel, 14, "Undefined GOTO label")              \
  X(kErrTooManyGosub, 15, "Too many nested GOSUBs")              \
  X(kErrReturnWithoutGosub, 16, "RETURN without matching GOSUB") \
  X(kErrArrayTooDeep, 17, "Array is too deep")                   \
  X(kErrImmediateOnly, 18, "Immediate mode only command")        \
  X(kErrInvalidFileName, 19, "Invalid file name")                \
  X(kErrFileAlreadyOpen, 20, "File already open")                \
  X(kErrInvalidFileId, 21, "Invalid file ID")                    \
  X(kErrFileIo, 22, "File I/O error")                            \
  X(kErrNoData, 23, "No DATA to READ")                           \
  X(kErrInvalidArgument, 24, "Invalid Argument")                 \
  X(kErrInvalidFont, 25,                                         \
    "Invalid font name.\nSee the list of all the available font names in Help / Graphic Commands.")

enum ErrorCode : int32_t {
#define BRINDLE_ERROR_ENUM(name, code, text) name = code,
  BRINDLE_ERROR_LIST(BRINDLE_ERROR_ENUM)
#undef BRINDLE_ERROR_ENUM
};

// Report an interpreter error: abort pending input, print "ERROR: <message>\n", stop the run.
void RaiseError(Interpreter& interp, int32_t code);
// A code outside the table gives an empty text.
const char* ErrorMessage(int32_t code);
// The text for the interpreter's current errorCode.
const char* ErrorMessage(const Interpreter& interp);
