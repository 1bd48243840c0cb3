#pragma once
// The numeric operators, written once: the evaluator's Apply, the compiled pair (Binary), the
// threaded expression code (expr_code.inc), the run loop's pair kinds (code_loop.cpp) and the
// compiler's table of written operators take them from here. A comparison gives 1 when it holds,
// else 0. The loops expand the BRINDLE_OPERATOR_ macros themselves: the same text the operator
// was written as, so the compiler makes of them what it made of the operator.

#include <cmath>

#include "interp/value.h"

#define BRINDLE_OPERATOR_Add(a, b) ((a) + (b))
#define BRINDLE_OPERATOR_Sub(a, b) ((a) - (b))
#define BRINDLE_OPERATOR_Mul(a, b) ((a) * (b))
#define BRINDLE_OPERATOR_Div(a, b) ((a) / (b))
#define BRINDLE_OPERATOR_Mod(a, b) ((a)-TruncateToInt32((a) / (b)) * (b))
#define BRINDLE_OPERATOR_Pow(a, b) (powf(static_cast<float>(a), static_cast<float>(b)))
#define BRINDLE_OPERATOR_Lt(a, b) ((a) < (b))
#define BRINDLE_OPERATOR_Gt(a, b) ((a) > (b))
#define BRINDLE_OPERATOR_Eq(a, b) ((a) == (b))
#define BRINDLE_OPERATOR_Ne(a, b) ((a) != (b))
#define BRINDLE_OPERATOR_Le(a, b) ((a) <= (b))
#define BRINDLE_OPERATOR_Ge(a, b) ((a) >= (b))

// X(Name, written), in the order of the compiled codes kAdd...: written is the operator's
// character in the evaluator ('N', 'L', 'G' stand for <>, <=, >=).
#define BRINDLE_OPERATORS(X) \
  X(Add, '+')                \
  X(Sub, '-')                \
  X(Mul, '*')                \
  X(Div, '/')                \
  X(Mod, '%')                \
  X(Pow, '^')                \
  X(Lt, '<')                 \
  X(Gt, '>')                 \
  X(Eq, '=')                 \
  X(Ne, 'N')                 \
  X(Le, 'L')                 \
  X(Ge, 'G')

// The arithmetic ones, the first six of the list: X(Name).
#define BRINDLE_ARITHMETIC_OPERATORS(X) X(Add) X(Sub) X(Mul) X(Div) X(Mod) X(Pow)

// NumberAdd(a, b) ... NumberGe(a, b): the operator's value.
#define BRINDLE_NUMBER_OPERATOR(name, written)                            \
  [[gnu::always_inline]] inline double Number##name(double a, double b) { \
    return BRINDLE_OPERATOR_##name(a, b);                                 \
  }
BRINDLE_OPERATORS(BRINDLE_NUMBER_OPERATOR)
#undef BRINDLE_NUMBER_OPERATOR

// The operators in the order of kAdd..., as written: the compiler's table from character to code.
#define BRINDLE_WRITTEN_OPERATOR(name, written) written,
inline constexpr char kWrittenOperators[] = {BRINDLE_OPERATORS(BRINDLE_WRITTEN_OPERATOR) '\0'};
#undef BRINDLE_WRITTEN_OPERATOR
