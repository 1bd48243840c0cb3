#pragma once
// Statements decoded once for the run loop. The first time a program command runs after the
// program or the variables changed, the common shapes of the busiest statements (a number
// assignment, IF/ELSE/WHILE/WEND/FOR/NEXT, GOTO/GOSUB/RETURN) are decoded into a plan: the target
// variable, compiled expressions and the jump targets the executors would search for. The run loop
// runs a plan instead of the executor when it can finish the statement without an error; anything
// unusual leaves the statement untouched for its executor, which then reports what it always did.

#include <cstdint>
#include <string>
#include <vector>

#include "interp/expr_cache.h"

// The operators whose pairs have kinds of their own, in the order of kAdd... (their values:
// BRINDLE_OPERATOR_name in operators.h).
#define BRINDLE_PLAN_ARITHMETIC(X) X(Add) X(Sub) X(Mul)
#define BRINDLE_PLAN_COMPARISONS(X) X(Lt) X(Gt) X(Eq) X(Ne) X(Le) X(Ge)

enum PlanKind : uint8_t {
  kPlanNone,        // always run by the executor
  kPlanSetNumber,   // NAME = expression
  kPlanSetElement,  // NAME(subscripts) = expression
  kPlanIf,          // IF condition THEN, nothing after THEN
  kPlanWhile,       // WHILE condition
  kPlanJump,        // ELSE, WEND, GOTO label
  kPlanGosub,       // GOSUB label
  kPlanReturn,      // RETURN
  kPlanFor,         // FOR NAME = start TO limit [STEP step]
  kPlanNext,        // NEXT
  kPlanSetString,   // NAME$ = a sum of string pieces
  kPlanPassOver,    // an empty line, a label, REM or ENDIF: passed over, not counted
  // The same statements with their expression's shape folded into the kind, so that the run loop
  // takes one branch where it would take three or four.
  kPlanSetElement1,         // an element of a one-subscript array
  kPlanSetElementSingles,   // the same with a single operand as subscript and as value
  kPlanSetElementAtVar,     // NAME(NAME) = NAME (left: the subscript, right: the value)
  kPlanSetElementAtVarNum,  // NAME(NAME) = number (left: the subscript, constant: the value)
  kPlanSetVar,              // NAME = NAME
  kPlanSetNum,              // NAME = number
  kPlanSetPair,             // NAME = an operator on two single operands
  kPlanSetExpr,             // NAME = any other expression
  kPlanNextNamed,           // NEXT NAME
  kPlanForSingles,          // FOR NAME = single TO single [STEP single]
// NAME = NAME op NAME (...V) or NAME op number (...N): left, right, constant
#define BRINDLE_PLAN_SET_KINDS(name) kPlanSet##name##V, kPlanSet##name##N,
  BRINDLE_PLAN_ARITHMETIC(BRINDLE_PLAN_SET_KINDS)
#undef BRINDLE_PLAN_SET_KINDS
// IF or WHILE on NAME op NAME (...V) or NAME op number (...N)
#define BRINDLE_PLAN_TEST_KINDS(name) kPlanTest##name##V, kPlanTest##name##N,
      BRINDLE_PLAN_COMPARISONS(BRINDLE_PLAN_TEST_KINDS)
#undef BRINDLE_PLAN_TEST_KINDS
// IF or WHILE on NAME(NAME) op NAME (...V) or NAME(NAME) op number (...N): var is the array, left
// the subscript, right or constant the other side
#define BRINDLE_PLAN_TEST_ELEMENT_KINDS(name) kPlanTestElement##name##V, kPlanTestElement##name##N,
          BRINDLE_PLAN_COMPARISONS(BRINDLE_PLAN_TEST_ELEMENT_KINDS)
#undef BRINDLE_PLAN_TEST_ELEMENT_KINDS
              kPlanKindCount
};
// In the run loop's dense kinds (Interpreter::codeKinds): the command must be compiled first.
constexpr uint8_t kCodeCompile = kPlanKindCount;

// One operand of a string sum: a variable, a literal, CHR$ of a number, or LEFT$/MID$/RIGHT$ of a
// variable (its numbers are compiled expressions in Plan::more, from firstExpr on).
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

struct Plan {
  uint64_t epoch = 0;  // PlanEpoch the plan was decoded in; 0: never decoded
  uint8_t kind = kPlanNone;
  int32_t target = -1;              // jump target; for IF and WHILE where a false condition goes
  int32_t landing = -1;             // target past the lines passed over (labels, REM, ENDIF)
  uint32_t varKey = 0;              // NEXT NAME: the variable's name hash
  Value* var = nullptr;             // the assigned, loop or named variable
  CompiledExpr expr;                // the value, condition or FOR start
  std::vector<CompiledExpr> more;   // subscripts of an element; FOR's limit and step; piece numbers
  std::vector<StringPiece> pieces;  // a string sum, left to right
  bool appends = false;             // the sum starts with the target and reads it nowhere else
  // The single operands of the specialised kinds (kPlanSetVar ... kPlanTest...).
  Value* left = nullptr;
  Value* right = nullptr;
  double constant = 0;
};
