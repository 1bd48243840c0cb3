/*
 * Checks variable lookup, assignment and `DIM` through `EvalFixture`, whose `Run` returns what a
 * statement printed (empty on success) and whose `Eval` returns an expression's value with strings
 * quoted. `FindVariable` is also called directly with a separately computed hash and a create
 * flag.
 */
#include "interp/variables.h"

#include <gtest/gtest.h>

#include "eval_fixture.h"

// `a` and `a$` are distinct variables, so setting `a$` leaves `A` at 5. A dot is allowed inside a
// name.
TEST(Variables, NamesAreCaseInsensitiveAndTypedByTheirLastCharacter) {
  EvalFixture f;
  EXPECT_EQ(f.Run("a = 5"), "");
  EXPECT_EQ(f.Eval("A"), "5");
  EXPECT_EQ(f.Run("a$ = \"x\""), "");
  EXPECT_EQ(f.Eval("A$ + A$"), "\"xx\"");
  EXPECT_EQ(f.Eval("A"), "5");
  EXPECT_EQ(f.Eval("NEW.ONE"), "0");  // reading creates it with 0
  EXPECT_EQ(f.Eval("NEW$"), "\"\"");
  EXPECT_EQ(f.Run("LET X = 1"), "");
  EXPECT_EQ(f.Eval("X"), "1");
}

// 5000 inserts force the list to grow, and the pointer taken first must still compare equal
// afterwards. The lookup is case-insensitive because the hash comes from `HashName`.
TEST(Variables, PointersStayValidWhileTheListGrows) {
  EvalFixture f;
  Value* first = FindVariable(f.interp, "FIRST", HashName("FIRST"), true);
  SetNumber(*first, 42);
  for (int i = 0; i < 5000; ++i) {
    std::string name = "V" + std::to_string(i);
    FindVariable(f.interp, name.c_str(), HashName(name), true)->number = i;
  }
  EXPECT_EQ(first, FindVariable(f.interp, "first", HashName("first"), true));
  EXPECT_EQ(first->number, 42);
  EXPECT_EQ(FindVariable(f.interp, "v4999", HashName("V4999"), false)->number, 4999);
  // With create false, an unknown name gives a zero value without adding a variable. Each such
  // lookup returns that same object.
  Value* missing = FindVariable(f.interp, "NONE", HashName("NONE"), false);
  EXPECT_EQ(missing->number, 0);
  EXPECT_EQ(FindVariable(f.interp, "NONE", HashName("NONE"), false), missing);  // shared, not created
  // After `ClearVariables` every earlier name reads back as 0.
  ClearVariables(f.interp);
  EXPECT_EQ(FindVariable(f.interp, "V1", HashName("V1"), false)->number, 0);
}

// "A = 1 +" prints two errors, the syntax error from the dangling operator and then the type
// error. Assigning to an undeclared array reports bad bounds.
TEST(Assign, TypeAndSyntaxErrors) {
  EvalFixture f;
  struct {
    const char* line;
    const char* printed;
  } cases[] = {
      {"A$ = 5", "ERROR: Types Mismatch\n"}, {"A = \"x\"", "ERROR: Types Mismatch\n"},
      {"A =", "ERROR: Types Mismatch\n"},    {"A = 1 +", "ERROR: Syntax Error\nERROR: Types Mismatch\n"},
      {"A 5", "ERROR: Syntax Error\n"},      {"THEN = 5", "ERROR: Syntax Error\n"},
      {"X = 1 2", "ERROR: Syntax Error\n"},  {"S(1) = 2", "ERROR: Invalid array bounds\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.Run(c.line), c.printed) << c.line;
  EXPECT_EQ(f.Eval("X"), "1");  // stored before the trailing text was found
}

// Indices run from 1 to the declared size, so `A(3)` accepts 1 to 3 and rejects 0 and 4. At most
// four dimensions are allowed, and the total is capped: 1000000 elements pass, while 1000001 or
// 1001*1000 = 1001000 fail. A fractional bound truncates (2.9 gives 2, so `F(3)` fails). Elements
// start at 0 or "".
TEST(Dim, DeclaresAndChecksArrays) {
  EvalFixture f;
  struct {
    const char* line;  // a statement, or "?" and an expression
    const char* result;
  } cases[] = {
      {"DIM A(3)", ""},
      {"?A(1) + A(3)", "0"},
      {"A(2) = 7", ""},
      {"?A(2)", "7"},
      {"?A(0)", "ERROR: Invalid array bounds\n"},
      {"?A(4)", "ERROR: Invalid array bounds\n"},
      {"?A", "ERROR: Invalid array bounds\n"},
      {"A = 1", "ERROR: Invalid array bounds\n"},
      {"A(1, 1) = 1", "ERROR: Invalid array bounds\n"},
      {"A(\"x\") = 1", "ERROR: Syntax Error\n"},
      {"?A(\"x\")", "ERROR: Syntax Error\n"},
      {"DIM B$(2,3)", ""},
      {"?B$(2,3)", "\"\""},
      {"?B$(2)", "ERROR: Invalid array bounds\n"},
      {"?B$(1,1,1)", "ERROR: Invalid array bounds\n"},
      {"B$(2,1) = \"hi\"", ""},
      {"?B$(2,1) + B$(1,2)", "\"hi\""},
      {"DIM C(2,2,2,2)", ""},
      {"C(2,1,2,1) = 5", ""},
      {"C(1,2,1,2) = 6", ""},
      {"?C(2,1,2,1) * 10 + C(1,2,1,2) + C(1,1,1,1)", "56"},
      {"?C(1,1,1,3)", "ERROR: Invalid array bounds\n"},
      {"?C(1,1,1,1,1)", "ERROR: Array is too deep\n"},
      {"C(1,1,1,1,1) = 1", "ERROR: Array is too deep\n"},
      {"DIM D(1000000)", ""},
      {"DIM D(1000001)", "ERROR: Invalid array bounds\n"},
      {"?D(1)", "ERROR: Invalid array bounds\n"},  // a failed re-DIM leaves no elements
      {"DIM D(1001,1000)", "ERROR: Invalid array bounds\n"},
      {"DIM D(0)", "ERROR: Invalid array bounds\n"},
      {"DIM D(-1)", "ERROR: Invalid array bounds\n"},
      {"DIM D(99999,99999,99999,99999)", "ERROR: Invalid array bounds\n"},
      {"DIM E(2,2,2,2,2)", "ERROR: Array is too deep\n"},
      {"DIM E(\"x\")", "ERROR: Types Mismatch\n"},
      {"DIM E()", "ERROR: Syntax Error\nERROR: Types Mismatch\n"},
      {"DIM E(", "ERROR: Types Mismatch\n"},
      {"DIM E", "ERROR: Syntax Error\n"},
      {"DIM E(2) F(2)", "ERROR: Syntax Error\n"},
      {"DIM F(2.9), G(2,1)", ""},
      {"?F(2) + G(2,1)", "0"},
      {"?F(3)", "ERROR: Invalid array bounds\n"},
      {"A(1) = 9", ""},
      {"DIM A(10)", ""},
      {"?A(1) + A(2)", "0"},  // a second DIM resets every element
  };
  for (const auto& c : cases) {
    // A leading "?" marks an expression, and `c.line + 1` skips that marker before `Eval`.
    std::string got = c.line[0] == '?' ? f.Eval(c.line + 1) : f.Run(c.line);
    EXPECT_EQ(got, c.result) << c.line;
  }
}
