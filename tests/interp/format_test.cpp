/*
 * Checks FormatNumber. An empty picture shows the number in single precision: integral values as
 * integers clamped to the 32-bit range, others with six decimals. A picture of # and at most one
 * dot right-aligns into its width and adds a trailing space; other picture characters give an
 * error line. Output never runs past the size passed in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "eval_fixture.h"

namespace {

// Returns the error lines when FormatNumber fails, otherwise the text. A size below 256 tests
// truncation inside the same array.
std::string Format(EvalFixture& f, const char* picture, double number, size_t size = 256) {
  char out[256];
  f.view.printed.clear();
  f.interp.errorCode = 0;
  if (!FormatNumber(f.interp, picture, number, out, size)) return f.view.printed;
  return out;
}

}  // namespace

TEST(FormatNumber, EmptyPictureGoesThroughSinglePrecision) {
  EvalFixture f;
  struct {
    double number;
    const char* text;
  } cases[] = {
      {3, "3"},
      {-3, "-3"},
      {2.5, "2.500000"},
      {-0.25, "-0.250000"},
      {0.1 + 0.2, "0.300000"},
      {123456789, "123456792"},
      {16777217, "16777216"},
      {1e10, "2147483647"},
      {-1e10, "-2147483648"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {1e-50, "0"},  // below the smallest float: 0
      {-2147483648.0, "-2147483648"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(f, "", c.number), c.text) << c.number;
}

TEST(FormatNumber, Pictures) {
  EvalFixture f;
  struct {
    const char* picture;
    double number;
    const char* text;
  } cases[] = {
      {"###.##", 3.14159, "  3.14 "},
      {"##.##", 3.14159, " 3.14 "},
      {"###", 7, "  7 "},
      {"#", 12345, "12345 "},
      {"###", -7.8, " -7 "},
      {".##", 0.5, "0.50 "},
      {"##.", 4, "4 "},  // no decimals: every character counts, the trailing space too
      {"#####.", 4, "   4 "},
      {"#,#", 1, "ERROR: Invalid Argument\n"},
      {"#.#.#", 1, "ERROR: Invalid Argument\n"},
      {"# #", 1, "ERROR: Invalid Argument\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Format(f, c.picture, c.number), c.text) << c.picture;
}

TEST(FormatNumber, NeverWritesPastTheBuffer) {
  EvalFixture f;
  // Five characters and the terminating zero fill six bytes. Size 4 keeps three digits. The
  // 255-character picture leaves room for the zero in 256.
  EXPECT_EQ(Format(f, "##########", 7, 6), "   7 ");  // spaces only while they fit
  EXPECT_EQ(Format(f, "", 123456, 4), "123");
  std::string wide(200, '#');
  wide += ".";
  wide += std::string(54, '#');
  EXPECT_EQ(Format(f, wide.c_str(), 3e38).size(), 255u);
}
