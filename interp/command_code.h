#pragma once
// Statements decoded once for the run loop. The first time a program command runs after the
// program or the variables changed, the common shapes of the busiest statements (a number
// assignment, IF/ELSE/WHILE/WEND/FOR/NEXT, GOTO/GOSUB/RETURN) are compiled into a CommandCode: the target
// variable, compiled expressions and the jump targets the executors would search for. The run loop
// runs the compiled form instead of the executor when it can finish the statement without an error; anything
// unusual leaves the statement untouched for its executor, which then reports what it always did.

#include <cstdint>
#include <string>
#include <vector>

#include "interp/expr_cache.h"

// The operators whose pairs have kinds of their own, in the order of kAdd... (their values:
// BRINDLE_OPERATOR_name in operators.h).
#define BRINDLE_CODE_ARITHMETIC(X) X(Add) X(Sub) X(Mul)
#define BRINDLE_CODE_COMPARISONS(X) X(Lt) X(Gt) X(Eq) X(Ne) X(Le) X(Ge)

enum CodeKind : uint8_t {
  kCodeNone,        // always run by the executor
  kCodeSetNumber,   // NAME = expression
  kCodeSetElement,  // NAME(subscripts) = expression
  kCodeIf,          // IF condition THEN, nothing after THEN
  kCodeWhile,       // WHILE condition
  kCodeJump,        // ELSE, WEND, GOTO label
  kCodeGosub,       // GOSUB label
  kCodeReturn,      // RETURN
  kCodeFor,         // FOR NAME = start TO limit [STEP step]
  kCodeNext,        // NEXT
  kCodeSetString,   // NAME$ = a sum of string pieces
  kCodePassOver,    // an empty line, a label, REM or ENDIF: passed over, not counted
  // The same statements with their expression's shape folded into the kind, so that the run loop
  // takes one branch where it would take three or four.
  kCodeSetElement1,         // an element of a one-subscript array
  kCodeSetElementSingles,   // the same with a single operand as subscript and as value
  kCodeSetElementAtVar,     // NAME(NAME) = NAME (left: the subscript, right: the value)
  kCodeSetElementAtVarNum,  // NAME(NAME) = number (left: the subscript, constant: the value)
  kCodeSetVar,              // NAME = NAME
  kCodeSetNum,              // NAME = number
  kCodeSetPair,             // NAME = an operator on two single operands
  kCodeSetExpr,             // NAME = any other expression
  kCodeNextNamed,           // NEXT NAME
  kCodeForSingles,          // FOR NAME = single TO single [STEP single]
// NAME = NAME op NAME (...V) or NAME op number (...N): left, right, constant
#define BRINDLE_CODE_SET_KINDS(name) kCodeSet##name##V, kCodeSet##name##N,
  BRINDLE_CODE_ARITHMETIC(BRINDLE_CODE_SET_KINDS)
#undef BRINDLE_CODE_SET_KINDS
// IF or WHILE on NAME op NAME (...V) or NAME op number (...N)
#define BRINDLE_CODE_TEST_KINDS(name) kCodeTest##name##V, kCodeTest##name##N,
      BRINDLE_CODE_COMPARISONS(BRINDLE_CODE_TEST_KINDS)
#undef BRINDLE_CODE_TEST_KINDS
// IF or WHILE on NAME(NAME) op NAME (...V) or NAME(NAME) op number (...N): var is the array, left
// the subscript, right or constant the other side
#define BRINDLE_CODE_TEST_ELEMENT_KINDS(name) kCodeTestElement##name##V, kCodeTestElement##name##N,
          BRINDLE_CODE_COMPARISONS(BRINDLE_CODE_TEST_ELEMENT_KINDS)
#undef BRINDLE_CODE_TEST_ELEMENT_KINDS
              kCodeKindCount
};
// In the run loop's dense kinds (Interpreter::codeKinds): the command must be compiled first.
constexpr uint8_t kCodeCompile = kCodeKindCount;

// One operand of a string sum: a variable, a literal, CHR$ of a number, or LEFT$/MID$/RIGHT$ of a
// variable (its numbers are compiled expressions in CommandCode::more, from firstExpr on).
constexpr size_t kMaxStringPieces = 8;
enum PieceKind : uint8_t { kPieceVar, kPieceText, kPieceChr, kPieceSlice };
struct StringPiece {
  uint8_t kind = kPieceText;
  int32_t function = 0;  // kPieceSlice: LEFT$, MID$ or RIGHT$
  uint8_t exprCount = 0;
  int32_t firstExpr = 0;
  Value* var = nullptr;
  std::string text;
};

struct CommandCode {
  uint64_t epoch = 0;  // CodeEpoch the code was decoded in; 0: never decoded
  uint8_t kind = kCodeNone;
  int32_t target = -1;              // jump target; for IF and WHILE where a false condition goes
  int32_t landing = -1;             // target past the lines passed over (labels, REM, ENDIF)
  uint32_t varKey = 0;              // NEXT NAME: the variable's name hash
  Value* var = nullptr;             // the assigned, loop or named variable
  CompiledExpr expr;                // the value, condition or FOR start
  std::vector<CompiledExpr> more;   // subscripts of an element; FOR's limit and step; piece numbers
  std::vector<StringPiece> pieces;  // a string sum, left to right
  bool appends = false;             // the sum starts with the target and reads it nowhere else
  // The single operands of the specialised kinds (kCodeSetVar ... kCodeTest...).
  Value* left = nullptr;
  Value* right = nullptr;
  double constant = 0;
};
