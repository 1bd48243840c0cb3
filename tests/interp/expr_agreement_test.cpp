// Compiled expressions against the token walk: seeded random numeric expressions (every operator,
// unary minus, NOT/AND/OR, parentheses, maths functions, scalars and array elements, values that
// overflow, divide by zero or fall outside the array) must give the same number to the bit, or
// the same error, whether they run compiled or walked.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "eval_fixture.h"
#include "interp/variables.h"

namespace {

class ExpressionMaker {
 public:
  explicit ExpressionMaker(uint32_t seed) : rng_(seed) {}

  std::string Make(int depth = 0) {
    int pick = Below(depth > 3 ? 3 : 10);
    switch (pick) {
      case 0:
        return Operand();
      case 1:
        return Operand();
      case 2:
        return "F(" + Make(depth + 1) + ")";
      case 3:
        return Make(depth + 1) + " " + Operator() + " " + Make(depth + 1);
      case 4:
        return Make(depth + 1) + " " + Operator() + " " + Operand();
      case 5:
        return Operand() + " " + Operator() + " " + Make(depth + 1);
      case 6:
        return "(" + Make(depth + 1) + ")";
      case 7:
        return "-" + Make(depth + 1);
      case 8:
        return Function() + "(" + Make(depth + 1) + ")";
      default:
        return Make(depth + 1) + (Below(2) ? " AND " : " OR ") + Make(depth + 1);
    }
  }

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string Operand() {
    static const char* const kOperands[] = {"A", "B",   "C",  "Z",     "0",    "1",
                                            "2", "3.5", "-1", "1E300", "F(2)", "F(A)"};
    return kOperands[Below(12)];
  }
  std::string Operator() {
    static const char* const kOperators[] = {"+", "-", "*", "/", "%", "^", "<", ">", "=", "<>", "<=", ">="};
    return kOperators[Below(12)];
  }
  std::string Function() {
    static const char* const kFunctions[] = {"ABS", "INT", "SQR", "SIN", "NOT "};
    return kFunctions[Below(5)];
  }

  std::mt19937 rng_;
};

// The expression's number (its bits, so that NaN and -0 compare too) or its error lines.
std::string Outcome(EvalFixture& f, const std::string& expression) {
  f.LoadExpression(expression);
  Value v;
  Evaluate(f.interp, v);
  if (f.interp.errorCode) return "error " + std::to_string(f.interp.errorCode) + ": " + f.view.printed;
  uint64_t bits;
  std::memcpy(&bits, &v.number, sizeof bits);
  return std::to_string(bits) + " at token " + std::to_string(f.interp.tokenIndex);
}

void SetUpVariables(EvalFixture& f) {
  f.Run("DIM F(3)");
  f.Run("A = 2");
  f.Run("B = -0.5");
  f.Run("C = 7");
  f.Run("F(1) = 4");
  f.Run("F(2) = -3");
  f.Run("F(3) = 0.25");
}

TEST(ExpressionAgreement, CompiledAndWalkedGiveTheSameResults) {
  EvalFixture compiled, walked;
  walked.interp.compileExpressions = false;
  SetUpVariables(compiled);
  SetUpVariables(walked);
  ExpressionMaker maker(20261213);
  int agreed = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string expression = maker.Make();
    std::string want = Outcome(walked, expression);
    // Twice compiled: the first run compiles, the second runs the cached code.
    EXPECT_EQ(Outcome(compiled, expression), want) << expression;
    EXPECT_EQ(Outcome(compiled, expression), want) << expression << " (cached)";
    if (want.rfind("error", 0) != 0) ++agreed;
  }
  EXPECT_GT(agreed, 1000);  // most expressions have a value: the comparison is not all errors
}

}  // namespace
