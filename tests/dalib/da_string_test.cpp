/*
 * Exercises the bounded C-string helpers on small fixed buffers: ReadLine's line breaks and
 * cut-offs, PrependString's fit rule, quoted and delimited field copying, blank skipping,
 * upper-casing and CopyBounded.
 */
#include "dalib/da_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Calls ReadLine until it returns null and keeps every line it wrote; the call made at the end of
// the text writes an empty line, so each result ends with an empty string.
std::vector<std::string> Lines(const char* text, size_t size = 64) {
  std::vector<std::string> out;
  char buffer[64];
  const char* p = text;
  do {
    p = ReadLine(p, buffer, size);
    out.push_back(buffer);
  } while (p);
  return out;
}
}  // namespace

TEST(DaString, ReadLineBreaksAndEnds) {
  EXPECT_EQ(Lines("A\r\nB"), (std::vector<std::string>{"A", "B", ""}));
  EXPECT_EQ(Lines(""), (std::vector<std::string>{""}));
  // \n\r counts as one break, while \r\r is two breaks and leaves an empty line between B and C.
  EXPECT_EQ(Lines("A\n\rB\r\rC\n"), (std::vector<std::string>{"A", "B", "", "C", ""}));
  // Reading stops at the \xC1 byte, so C is never returned.
  EXPECT_EQ(Lines("A\nB\xC1"
                  "C"),
            (std::vector<std::string>{"A", "B", ""}));
  // With size 4, each call copies 3 characters plus the terminator, and the rest follows on the
  // next call.
  EXPECT_EQ(Lines("ABCDEFG", 4), (std::vector<std::string>{"ABC", "DEF", "G", ""}));
}

// A line cut at the buffer's size is terminated inside the buffer, whatever it held before.
TEST(DaString, ReadLineTerminatesAnOverlongLine) {
  char buffer[8];
  memset(buffer, 'x', sizeof buffer);
  const char* rest = ReadLine("ABCDEFGHIJ\nK", buffer, 4);
  EXPECT_STREQ(buffer, "ABC");
  EXPECT_STREQ(rest, "DEFGHIJ\nK");
  EXPECT_EQ(buffer[4], 'x');
}

TEST(DaString, PrependOnlyWhenItFits) {
  char text[6] = "abc";
  PrependString(text, sizeof text, "x");
  EXPECT_STREQ(text, "xabc");
  // "yz" is refused because "yzxabc" needs 7 bytes with its terminator; "y" needs exactly 6.
  PrependString(text, sizeof text, "yz");
  EXPECT_STREQ(text, "xabc");
  PrependString(text, sizeof text, "y");
  EXPECT_STREQ(text, "yxabc");
}

TEST(DaString, CopyQuotedAndFields) {
  char buffer[8];
  EXPECT_STREQ(CopyQuoted("  \"ab\" rest", buffer, sizeof buffer), " rest");
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(CopyQuoted("\"abc", buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(CopyQuoted("abc\"", buffer, sizeof buffer), nullptr);
  EXPECT_EQ(CopyQuoted("\"0123456789\"", buffer, sizeof buffer), nullptr);  // too long for the buffer
  EXPECT_STREQ(buffer, "0123456");

  // Empty fields between delimiters are skipped, and the trailing blank ends the loop with null.
  const char* p = ",,T120,O4 ";
  std::vector<std::string> fields;
  while ((p = NextField(p, buffer, sizeof buffer, ", ")))
    fields.push_back(buffer);
  EXPECT_EQ(fields, (std::vector<std::string>{"T120", "O4"}));
}

TEST(DaString, BlanksCaseAndBoundedCopies) {
  EXPECT_STREQ(SkipBlanks(" \t\r\n\xC2\xA0x "), "x ");
  char text[] = "Print a$ 1";
  UpperCaseInPlace(text);
  EXPECT_STREQ(text, "PRINT A$ 1");
  char small[4];
  EXPECT_EQ(CopyBounded(small, sizeof small, "abcdef"), 3u);
  EXPECT_STREQ(small, "abc");
}
