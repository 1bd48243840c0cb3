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
  kPlanNext,        // NEXT [NAME]
  kPlanSetString,   // NAME$ = a sum of string pieces
  kPlanPassOver,    // an empty line, a label, REM or ENDIF: passed over, not counted
  // The same statements with their expression's shape folded into the kind, so that the run loop
  // takes one branch where it would take three: NAME = a single operand or an operator's pair,
  // IF and WHILE on a comparison of a pair.
  kPlanSetElement1,        // an element of a one-subscript array
  kPlanSetElementSingles,  // the same with a single operand as subscript and as value
  kPlanSetSingle,
  kPlanSetAdd,
  kPlanSetSub,
  kPlanSetMul,
  kPlanSetPair,  // any other operator
  kPlanTestLt,
  kPlanTestGt,
  kPlanTestEq,
  kPlanTestNe,
  kPlanTestLe,
  kPlanTestGe,
};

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
  uint32_t varKey = 0;              // NEXT NAME: the variable's name hash
  Value* var = nullptr;             // the assigned, loop or named variable
  CompiledExpr expr;                // the value, condition or FOR start
  std::vector<CompiledExpr> more;   // subscripts of an element; FOR's limit and step; piece numbers
  std::vector<StringPiece> pieces;  // a string sum, left to right
  bool appends = false;             // the sum starts with the target and reads it nowhere else
};
