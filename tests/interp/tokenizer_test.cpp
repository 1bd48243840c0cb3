/*
 * Checks how a line of text becomes a token list, a command id and a rewritten text. Each case
 * builds a `Command` from raw text, runs `Tokenize` against an `Interpreter` whose `dataMode` and
 * `nextIndex` change the outcome, and compares a flat rendering of the tokens. The name hashes,
 * number conversion, the length cap and `CapitalizeCommandTokens` are checked on the same path.
 */
#include "interp/tokenizer.h"

#include <gtest/gtest.h>

#include "interp/interpreter.h"

namespace {

// `Tokenize` fills `tokens` and `id` from `c.text` alone, but the result also depends on the state
// of `interp`.
Command Tok(Interpreter& interp, const std::string& text) {
  Command c;
  c.text = text;
  Tokenize(interp, c);
  return c;
}

// Renders each token as type, text, then `#keywordId` and `@functionId` only when nonzero, each
// followed by a space, so a line with no tokens gives "".
std::string Describe(const Command& c) {
  std::string out;
  for (const Token& t : c.tokens) {
    out += std::to_string(t.type) + ":" + t.text;
    if (t.keywordId) out += "#" + std::to_string(t.keywordId);
    if (t.functionId) out += "@" + std::to_string(t.functionId);
    out += " ";
  }
  return out;
}

}  // namespace

// `HashName` upper-cases before hashing, so names differing only in case collide, while
// `HashExact` hashes the bytes as given.
TEST(HashName, IsTheCrc32CheckValueOverUpperCase) {
  EXPECT_EQ(HashExact("123456789"), 0xCBF43926u);
  EXPECT_EQ(HashName("abc"), HashExact("ABC"));
  EXPECT_NE(HashExact("abc"), HashExact("ABC"));
}

// A line with no leading keyword gets `kIdAssign`, even one that yields no tokens. A quote left
// open gives a token of another type than a closed literal, and text after a closing quote is
// dropped.
TEST(Tokenize, LinesAndTheirTokens) {
  Interpreter interp;
  struct Case {
    const char* line;
    const char* tokens;
    int32_t id;
  } cases[] = {
      {"print a$", "3:print#2 5:a$ ", kIdPrint},
      {"x = touchx", "5:x 0:= 4:TouchX@23 ", kIdAssign},
      {"'comment here", "3:REM#20 ", kIdRem},
      {"PRINT \"\"", "3:PRINT#2 6: ", kIdPrint},
      {"PRINT \"abc", "3:PRINT#2 0:abc ", kIdPrint},
      {"10 PRINT 5", "3:10#19 3:PRINT#2 2:5 ", kIdPrint},
      {"end if", "3:end#8 3:if ", kIdEndif},
      {"10 END IF", "3:10#19 3:END#8 3:IF ", kIdEndif},
      {"A=B<>C", "5:A 0:= 5:B 0:< 0:> 5:C ", kIdAssign},
      {"1E-3", "3:1E#19 0:- 2:3 ", kIdAssign},
      {"PRINT \"HI\"!", "3:PRINT#2 6:HI ", kIdPrint},
      {"Loop:", "5:Loop: ", kIdAssign},
      {"A:", "3:A:#54 ", kIdDriveA},
      {"\xC2\xA0PRINT\t 1", "5:PRINT\t 2:1 ", kIdAssign},  // only a space ends a name
      {"PRINT \x80", "3:PRINT#2 ", kIdPrint},
      // UTF-8: only the pair C2 A0 is a blank; "\xC2\xA3" (a pound sign) is no token at all.
      {"\xC2\xA3 = 5", "", kIdAssign},
      {"PRINT 1 \xC2\xA3", "3:PRINT#2 2:1 ", kIdPrint},
      {"PRINT \xC2\xA0\xC2\xA0 \"\xC2\xA3\"", "3:PRINT#2 6:\xC2\xA3 ", kIdPrint},
      {"PRINT 1\xC2", "3:PRINT#2 2:1\xC2 ", kIdPrint},
  };
  for (const Case& c : cases) {
    Command cmd = Tok(interp, c.line);
    EXPECT_EQ(Describe(cmd), c.tokens) << c.line;
    EXPECT_EQ(cmd.id, c.id) << c.line;
  }
}

// In data mode the minus sign stays with the number as "-5", whereas in "1E-3" above it is a token
// of its own.
TEST(Tokenize, DataModeAndRunningState) {
  Interpreter interp;
  interp.dataMode = true;
  EXPECT_EQ(Describe(Tok(interp, "DATA -5, 2")), "3:DATA#25 2:-5 0:, 2:2 ");
  interp.dataMode = false;
  interp.nextIndex = 0;  // a program runs: A: is a name, so it can be a label
  EXPECT_EQ(Describe(Tok(interp, "A:")), "5:A: ");
}

// Indices 2, 4 and 6 skip the operators: X=0, '='=1, 12AB=2, '+'=3, 0x10=4, '+'=5, 1.5=6. "12AB"
// keeps its leading digits and "0x10" reads as hex.
TEST(Tokenize, NumbersAreConvertedOnce) {
  Interpreter interp;
  Command c = Tok(interp, "X = 12AB + 0x10 + 1.5");
  EXPECT_DOUBLE_EQ(c.tokens[2].number, 12);
  EXPECT_DOUBLE_EQ(c.tokens[4].number, 16);
  EXPECT_DOUBLE_EQ(c.tokens[6].number, 1.5);
}

// "PRINT " uses 6 of the 255 characters, so 255 - 6 = 249 of the 300 A's reach the second token
// and the rest are dropped.
TEST(Tokenize, LongLinesStopAt255Characters) {
  Interpreter interp;
  std::string line = "PRINT " + std::string(300, 'A');
  Command c = Tok(interp, line);
  ASSERT_EQ(c.tokens.Count(), 2);
  EXPECT_EQ(c.tokens[1].text.size(), 249u);
}

// Only keyword and function tokens change case in `cmd.text`; string literals, REM text and text
// after an apostrophe are kept as typed.
TEST(CapitalizeCommandTokens, KeywordsAndFunctionsAreRewritten) {
  Interpreter interp;
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"print a$", "PRINT a$"},
      {"   x = touchx", "x = TouchX"},
      {"if sin(x) > 0 then", "IF SIN(x) > 0 THEN"},
      {"rem print this", "REM print this"},
      {"print \"print\"; left$(a$,1)", "PRINT \"print\"; LEFT$(a$,1)"},
      {"' print", "' print"},
      // Every byte the user typed stays; only leading blanks (the no-break space whole) go.
      {"\xC2\xA3 = 5", "\xC2\xA3 = 5"},
      {"\xC2\xA0 \xC2\xA2 print", "\xC2\xA2 print"},
      {"print \xC2\xA0 \"\xC2\xB0\" + chr$(1)", "PRINT \xC2\xA0 \"\xC2\xB0\" + CHR$(1)"},
      {"rem \xC2\xA9", "REM \xC2\xA9"},
  };
  for (const Case& c : cases) {
    Command cmd = Tok(interp, c.in);
    // `Tok` must run first, since the rewrite works from the token list.
    CapitalizeCommandTokens(interp, cmd);
    EXPECT_EQ(cmd.text, c.out);
  }
}
