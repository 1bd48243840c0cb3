/*
 * Checks Evaluate through EvalFixture. Each case puts the expression after a PRINT and evaluates
 * it, then compares what comes out: a number as FormatNumber prints it with an empty picture, a
 * string in quotes, or the error lines the view recorded. Together the cases pin down precedence
 * and grouping, numbers shown in single precision, which operators strings accept, malformed
 * input, and where evaluation stops. The last test shows that a compiled expression still sees
 * variables and arrays changed after it was compiled.
 */
#include "interp/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval_fixture.h"
#include "interp/variables.h"

namespace {

struct Case {
  const char* expression;
  const char* shown;  // as PRINT shows a number, a string in quotes, or the error lines
};

// Every case runs even after one fails, and the expression is streamed into the message so a
// failure names it.
void ExpectAll(EvalFixture& f, const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(f.Eval(c.expression), c.shown) << c.expression;
}

}  // namespace

// Two cases show the grouping: 2 ^ 3 ^ 2 is 2 ^ 9, which gives 512, and -2 ^ 2 gives 4, so unary
// minus binds tighter than ^. For %, the result takes the sign of the left side, and a zero
// divisor leaves the left side. Integral results past the 32-bit range are clamped.
TEST(Evaluate, ArithmeticAndItsGrouping) {
  EvalFixture f;
  ExpectAll(f, {
                   {"2 + 3 * 4", "14"},
                   {"(2 + 3) * 4", "20"},
                   {"2 ^ 3 ^ 2", "512"},
                   {"-2 ^ 2", "4"},
                   {"2 ^ -1", "0.500000"},
                   {"10 - 2 - 3", "5"},
                   {"2--2", "4"},
                   {"-(-2)", "2"},
                   {"+5", "5"},
                   {"7 % 3", "1"},
                   {"-7 % 3", "-1"},
                   {"7.5 % 2", "1.500000"},
                   {"5 % 0", "5"},
                   {"7 % -2", "1"},
                   {"1 / 0", "inf"},
                   {"1E3", "1000"},
                   {"1E-3", "-2"},
                   {"0x1F", "31"},
                   {"12AB", "12"},
                   {"1/3", "0.333333"},
                   {"10/2", "5"},
                   {"16777217", "16777216"},
                   {"123456789", "123456792"},
                   {"0.1 + 0.2", "0.300000"},
                   {"1E10", "2147483647"},
                   {"-1E10", "-2147483648"},
               });
}

// Trace of 1 < 2 + 1 = 3: first 2 + 1 = 3 gives 1, then 1 < 1 gives 0. String comparison is
// case-sensitive, and strings are accepted by NOT, AND and OR.
TEST(Evaluate, ComparisonsAndLogic) {
  EvalFixture f;
  ExpectAll(f, {
                   {"1 < 2", "1"},
                   {"2 <= 2", "1"},
                   {"3 >= 4", "0"},
                   {"1 <> 1", "0"},
                   {"\"abc\" < \"abd\"", "1"},
                   {"\"a\" = \"A\"", "0"},
                   {"\"b\" > \"a\"", "1"},
                   // comparisons group rightwards and take sums on their right
                   {"1 < 2 + 1 = 3", "0"},
                   {"3 = 1 + 2", "1"},
                   {"NOT 0", "1"},
                   {"NOT 5", "0"},
                   {"NOT 1 = 2 AND 1", "1"},
                   {"1 AND 0 OR 1", "1"},
                   {"0 OR 1 AND 0", "0"},
                   {"NOT \"x\"", "0"},
                   {"\"\" AND 1", "1"},
               });
}

// Only + takes strings; any other operator, or a number mixed with a string, is a syntax error.
TEST(Evaluate, StringsJoinAndNothingElse) {
  EvalFixture f;
  ExpectAll(f, {
                   {"\"ab\" + \"cd\"", "\"abcd\""},
                   {"\"\"", "\"\""},
                   {"\"ab\" - \"cd\"", "ERROR: Syntax Error\n"},
                   {"\"ab\" * 2", "ERROR: Syntax Error\n"},
                   {"1 + \"x\"", "ERROR: Syntax Error\n"},
                   {"\"a\" & \"b\"", "\"a\""},  // "&" ends the expression; the statement fails
                   {"-\"a\"", "ERROR: Syntax Error\n"},
                   {"+\"a\"", "\"a\""},
               });
}

// A doubled minus fails at the start of an expression, though 2--2 works after an operand. AND
// inside bare parentheses fails, yet SIN(1 AND 0) evaluates.
TEST(Evaluate, MalformedExpressions) {
  EvalFixture f;
  ExpectAll(f, {
                   {"", "<empty>"},  // the silent signal: the caller reports
                   {"--2", "ERROR: Syntax Error\n"},
                   {"(1 + 2", "ERROR: Syntax Error\n"},
                   {"1 +", "ERROR: Syntax Error\n"},
                   {"(1 AND 2)", "ERROR: Syntax Error\n"},
                   {"(NOT 1)", "ERROR: Types Mismatch\n"},
                   {"1 = < 2", "ERROR: Syntax Error\n"},
                   {"1 > < 2", "ERROR: Syntax Error\n"},
                   {"\"open", "ERROR: Syntax Error\n"},
                   {"THEN", "ERROR: Types Mismatch\n"},
                   {"1 AND", "ERROR: Syntax Error\n"},
                   {"NOT", "ERROR: Syntax Error\n"},
                   {"SIN(1 AND 0)", "0"},
               });
}

// Evaluate stops before TO and leaves it unread, so the caller reads it with NextToken and then
// evaluates the limit; after that no token remains.
TEST(Evaluate, LeavesTheFollowingTokenToTheCaller) {
  EvalFixture f;
  f.LoadExpression("1 + 2 TO 5");
  Value v;
  Evaluate(f.interp, v);
  EXPECT_EQ(v.number, 3);
  ASSERT_TRUE(NextToken(f.interp));
  EXPECT_EQ(f.interp.keywordId, kIdTo);
  Evaluate(f.interp, v);
  EXPECT_EQ(v.number, 5);
  EXPECT_FALSE(NextToken(f.interp));
}

// One hundred and twenty nested pairs still evaluate, but three hundred opening parentheses give a
// syntax error.
TEST(Evaluate, DeepParenthesesWithinOneLine) {
  EvalFixture f;
  std::string deep = std::string(120, '(') + "1" + std::string(120, ')');
  EXPECT_EQ(f.Eval(deep), "1");
  EXPECT_EQ(f.Eval(std::string(300, '(')), "ERROR: Syntax Error\n");
}

// The power is computed in float, so 2 ^ 0.5 must equal sqrtf(2.0f) widened to double, not the
// double square root.
TEST(ApplyOperator, PowerIsSinglePrecision) {
  EvalFixture f;
  Value a, b;
  SetNumber(a, 2);
  SetNumber(b, 0.5);
  ApplyOperator(f.interp, '^', a, b);
  EXPECT_EQ(a.number, static_cast<double>(sqrtf(2.0f)));
}

// Expressions are compiled on first use; what changes afterwards must still be seen and reported
// exactly as the token walk reports it.
TEST(Evaluate, CompiledExpressionsFollowLaterChanges) {
  // The line lives in the test body, so whatever Evaluate compiled for it on the first call is
  // reused by every later call.
  EvalFixture f;
  Command line;
  line.text = "PRINT A * 2 + F(2) AND 1";
  Tokenize(f.interp, line);
  auto evalLine = [&]() {
    f.interp.current = &line;
    // Index 1 skips the PRINT token, so evaluation starts at A.
    f.interp.tokenIndex = 1;
    f.interp.errorCode = 0;
    f.view.printed.clear();
    Value v;
    Evaluate(f.interp, v);
    return f.interp.errorCode ? f.view.printed : std::to_string(v.number);
  };
  EXPECT_EQ(evalLine(), "ERROR: Invalid array bounds\n");  // F is no array yet
  f.Run("DIM F(3)");
  // With A still 0, 0 * 2 + F(2) is 0, and 0 AND 1 gives 0.
  EXPECT_EQ(evalLine(), "0.000000");
  f.Run("A = 3");
  f.Run("F(2) = 1");
  // Trace: 3 * 2 + 1 is 7, and 7 AND 1 gives 1.
  EXPECT_EQ(evalLine(), "1.000000");
  EXPECT_EQ(f.interp.tokenIndex, line.tokens.Count());  // the end pushed back
  // A becomes an array, so the bare A in the line now fails.
  f.Run("DIM A(2)");
  EXPECT_EQ(evalLine(), "ERROR: Invalid array bounds\n");
  ClearVariables(f.interp);  // a run start: every compiled variable reference is renewed
  EXPECT_EQ(evalLine(), "ERROR: Invalid array bounds\n");
  // Index 2 is outside a one-element F, and the two-dimension F below fails the same way.
  f.Run("DIM F(1)");
  EXPECT_EQ(evalLine(), "ERROR: Invalid array bounds\n");
  f.Run("DIM F(2, 2)");
  EXPECT_EQ(evalLine(), "ERROR: Invalid array bounds\n");
  f.Run("DIM F(2)");
  f.Run("A = -1");
  // Trace: -1 * 2 + 0 is -2, which is nonzero, so -2 AND 1 gives 1.
  EXPECT_EQ(evalLine(), "1.000000");
}
