#pragma once
// Compiled numeric expressions. The first time an expression is evaluated, it is translated into
// a short postfix program when it is purely numeric (literals, numeric variables and elements,
// operators, the side-effect-free maths functions); later evaluations run that program instead of
// walking the tokens again. Anything unusual at run time (an array where a scalar stood, a
// subscript out of range) falls back to the token walk, which then reports exactly what it
// always did: compiled expressions have no side effects, so running them twice is harmless.

#include <cmath>
#include <cstdint>
#include <vector>

#ifdef __x86_64__
#include <emmintrin.h>
#endif

#include "dalib/da_array.h"
#include "interp/operators.h"
#include "interp/value.h"

struct Interpreter;
struct Token;

// The code: pushes, operators, calls. Each binary operator comes in three forms: on the two
// values on top of the stack, or on the top and a number or a variable that is its right operand
// (the push it would have popped at once is folded into it). kStrFn: LEN, ASC or VAL of a string
// variable. kEnd ends every usable expression.
enum ExprCode : uint8_t {
  kNum,
  kVar,
  kElem,
  kNegate,
  kNot,
  kAnd,
  kOr,
  kCall,
  kStrFn,
  kElem1,  // an element of a one-subscript array
  kEnd,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kMod,
  kPow,
  kLt,
  kGt,
  kEq,
  kNe,
  kLe,
  kGe,
  kAddNum,
  kSubNum,
  kMulNum,
  kDivNum,
  kModNum,
  kPowNum,
  kLtNum,
  kGtNum,
  kEqNum,
  kNeNum,
  kLeNum,
  kGeNum,
  kAddVar,
  kSubVar,
  kMulVar,
  kDivVar,
  kModVar,
  kPowVar,
  kLtVar,
  kGtVar,
  kEqVar,
  kNeVar,
  kLeVar,
  kGeVar,
  // The left operand a variable, the right one in acc (the push of the left folded in).
  kAddLeftVar,
  kSubLeftVar,
  kMulLeftVar,
  kDivLeftVar,
  kModLeftVar,
  kPowLeftVar,
  kLtLeftVar,
  kGtLeftVar,
  kEqLeftVar,
  kNeLeftVar,
  kLeLeftVar,
  kGeLeftVar,
  // Ends the expression of a compiled NAME = expression in the run loop: the result goes to var.
  kEndSet,
// An arithmetic operator on a variable and the number of the op after it, which it passes over:
// the push of the variable folded in.
#define BRINDLE_VAR_NUM_CODES(name) k##name##VarNum,
  BRINDLE_ARITHMETIC_OPERATORS(BRINDLE_VAR_NUM_CODES)
#undef BRINDLE_VAR_NUM_CODES
// The last arithmetic operator of a compiled NAME = expression (in its four forms) with the kEndSet
// after it folded in.
#define BRINDLE_SET_CODES(name) k##name##Set, k##name##NumSet, k##name##VarSet, k##name##LeftVarSet,
      BRINDLE_ARITHMETIC_OPERATORS(BRINDLE_SET_CODES)
#undef BRINDLE_SET_CODES
          kExprCodeCount
};
static_assert(kPow - kAdd == 5 && kPowVarNum - kAddVarNum == 5, "the arithmetic operators come first");
constexpr int kBinaryOps = kAddNum - kAdd;
// The written operators come in the order of the codes, one per code.
#define BRINDLE_CODE_ORDER(name, written) \
  static_assert(k##name - kAdd == __COUNTER__ - kFirstOperatorCounter);
constexpr int kFirstOperatorCounter = __COUNTER__ + 1;
BRINDLE_OPERATORS(BRINDLE_CODE_ORDER)
#undef BRINDLE_CODE_ORDER
static_assert(sizeof(kWrittenOperators) == kBinaryOps + 1);
// The code's labels in expr_code.inc, in the order of ExprCode.
#define BRINDLE_EXPR_LABELS                                                                                  \
  &&ExprNum, &&ExprVar, &&ExprElem, &&ExprNegate, &&ExprNot, &&ExprAnd, &&ExprOr, &&ExprCall, &&ExprStrFn,   \
      &&ExprElem1, &&ExprEnd, &&ExprAdd, &&ExprSub, &&ExprMul, &&ExprDiv, &&ExprMod, &&ExprPow, &&ExprLt,    \
      &&ExprGt, &&ExprEq, &&ExprNe, &&ExprLe, &&ExprGe, &&ExprAddNum, &&ExprSubNum, &&ExprMulNum,            \
      &&ExprDivNum, &&ExprModNum, &&ExprPowNum, &&ExprLtNum, &&ExprGtNum, &&ExprEqNum, &&ExprNeNum,          \
      &&ExprLeNum, &&ExprGeNum, &&ExprAddVar, &&ExprSubVar, &&ExprMulVar, &&ExprDivVar, &&ExprModVar,        \
      &&ExprPowVar, &&ExprLtVar, &&ExprGtVar, &&ExprEqVar, &&ExprNeVar, &&ExprLeVar, &&ExprGeVar,            \
      &&ExprAddLeftVar, &&ExprSubLeftVar, &&ExprMulLeftVar, &&ExprDivLeftVar, &&ExprModLeftVar,              \
      &&ExprPowLeftVar, &&ExprLtLeftVar, &&ExprGtLeftVar, &&ExprEqLeftVar, &&ExprNeLeftVar, &&ExprLeLeftVar, \
      &&ExprGeLeftVar,                                                                                       \
      &&ExprEndSet BRINDLE_ARITHMETIC_OPERATORS(BRINDLE_EXPR_VAR_NUM_LABEL)                                  \
          BRINDLE_ARITHMETIC_OPERATORS(BRINDLE_EXPR_SET_LABELS)
#define BRINDLE_EXPR_VAR_NUM_LABEL(name) , &&Expr##name##VarNum
#define BRINDLE_EXPR_SET_LABELS(name) \
  , &&Expr##name##Set, &&Expr##name##NumSet, &&Expr##name##VarSet, &&Expr##name##LeftVarSet
// The jump to the code of op, the first of an expression (see expr_code.inc), and what an includer
// declares for it.
#ifdef __EMSCRIPTEN__
#define BRINDLE_EXPR_FIRST goto ExprSwitch
#define BRINDLE_EXPR_TABLE
#else
#define BRINDLE_EXPR_FIRST goto* kExprCode[op->code]
#define BRINDLE_EXPR_TABLE                                \
  static void* const kExprCode[] = {BRINDLE_EXPR_LABELS}; \
  static_assert(std::size(kExprCode) == kExprCodeCount)
#endif
// One operand, or two plain operands and an operator: most expressions of a program.
enum ExprShape : uint8_t { kGeneral, kSingle, kPair };

constexpr int kMaxStack = 32;

struct ExprOp {
  uint8_t code = kEnd;  // ExprCode
  uint8_t count = 0;    // subscripts or arguments
  int32_t id = 0;       // function id of a call
  union {
    double number = 0;  // kNum and the ...Num operators
    Value* var;         // kVar, kElem, kStrFn and the ...Var operators
  };
};

struct CompiledExpr {
  const Token* owner = nullptr;  // the token the expression starts at
  uint32_t generation = 0;       // Variables::generation the variable pointers belong to
  int32_t endIndex = 0;          // index of the token that ends the expression
  bool usable = false;           // false: always walk the tokens
  uint8_t shape = 0;             // a common small form run without the general loop
  uint8_t pairOp = 0;            // kPair: the operator, 0..kBinaryOps-1 in the order of kAdd...
  std::vector<ExprOp> ops;
};

struct ExprCache {
  std::vector<CompiledExpr> entries;
};

// Compiles the expression starting at tokens[start] into e (e.owner is left alone). e.usable is
// false when the expression must be walked; e.endIndex is the token that ends it.
void CompileExpression(Interpreter& in, const DaArray<Token>& tokens, int32_t start, CompiledExpr& e);
// Folds a compiled NAME = expression's closing kEndSet into the arithmetic operator before it.
void FoldStore(std::vector<ExprOp>& ops);
// Runs a usable compiled expression: false when something unusual (an array where a scalar stood,
// a subscript out of range) needs the token walk.
bool RunGeneral(const CompiledExpr& e, double& result);

// Operator k (0..kBinaryOps-1, in the order of kAdd...) on a and b.
[[gnu::always_inline]] inline double Binary(int k, double a, double b) {
  switch (k) {
#define BRINDLE_BINARY(name, written) \
  case k##name - kAdd:                \
    return Number##name(a, b);
    BRINDLE_OPERATORS(BRINDLE_BINARY)
#undef BRINDLE_BINARY
  }
  return NumberGe(a, b);  // the last case again: the switch needs no range check
}

// The element of a numeric array at these subscripts, or null when the walk must report them. A
// subscript is valid when it truncates to 1..size: tested on the double itself, NaN fails.
[[gnu::always_inline]] inline double* ElementAt(const Value& var, const double* subs, int n) {
  ArrayData* a = var.array.get();
  if (!var.isArray || !a || a->rank != n) return nullptr;
  int64_t index = 0;
  for (int j = 0; j < n; ++j) {
    double x = subs[j];
    if (!(x >= 1.0 && x < a->dims[j] + 1.0)) return nullptr;
    index = index * a->dims[j] + (static_cast<int32_t>(x) - 1);
  }
  return &a->numbers[static_cast<size_t>(index)];
}

// The element of a one-subscript numeric array into element, or false when the walk must report
// the subscript. Only DIM gives a variable an array, and it marks the variable an array first.
[[gnu::always_inline]] inline bool ElementAt1(const Value& var, double x, double*& element) {
  ArrayData* a = var.array.get();
#ifdef __x86_64__
  // The subscript truncated, less one, as an unsigned index: NaN, anything below 1 and anything
  // too large for 64 bits (INT64_MIN) come out past the end of every array.
  uint64_t index = static_cast<uint64_t>(_mm_cvttsd_si64(_mm_set_sd(x))) - 1;
  if (!a || index >= a->count1) return false;
#else
  // Elsewhere (wasm) a conversion tests its range itself: the bound is tested on the double.
  if (!a || !(x >= 1.0 && x < a->end1)) return false;
  size_t index = static_cast<size_t>(static_cast<int32_t>(x) - 1);
#endif
  element = a->numbers.data() + index;
  return true;
}

// The element's value, or false when the walk must report the subscripts.
inline bool Element(const Value& var, const double* subs, int n, double& out) {
  const double* element = ElementAt(var, subs, n);
  if (!element) return false;
  out = *element;
  return true;
}

// The value of a push (kNum, kVar) or the right operand of a folded operator. A compiled variable
// is never an array (DIM of a scalar has its code compiled again).
[[gnu::always_inline]] inline bool Plain(const ExprOp& op, bool isVar, double& out) {
  out = isVar ? op.var->number : op.number;
  return true;
}

// The value of an expression of the shape kSingle.
[[gnu::always_inline]] inline double SingleValue(const CompiledExpr& e) {
  const ExprOp& op = e.ops[0];
  return op.code == kVar ? op.var->number : op.number;
}

// The small shapes inline, the rest through the general loop.
[[gnu::always_inline]] inline bool RunCompiled(const CompiledExpr& e, double& result) {
  const ExprOp* ops = e.ops.data();
  if (e.shape == kSingle) return Plain(ops[0], ops[0].code == kVar, result);
  if (e.shape == kPair) {
    double a, b;
    if (!Plain(ops[0], ops[0].code == kVar, a) || !Plain(ops[1], ops[1].code >= kAddVar, b)) return false;
    result = Binary(e.pairOp, a, b);
    return true;
  }
  return RunGeneral(e, result);
}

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
