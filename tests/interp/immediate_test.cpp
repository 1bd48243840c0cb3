// Lines typed at the console: numbered lines within the program's bounds, and statements that
// wait as they would in a running program.
#include <gtest/gtest.h>

#include "eval_fixture.h"
#include "interp/engine.h"
#include "interp/parser.h"

namespace {

struct Console : ::testing::Test {
  Interpreter interp;
  RecordingView view;
  Console() {
    interp.view = &view;
    InitInterpreter(interp);
  }
  // Types a line at the console; what it printed past its own echo.
  std::string Type(const std::string& line) {
    view.printed.clear();
    ImmediateLine(interp, line);
    return view.printed.substr(std::min(view.printed.size(), line.size() + 1));
  }
  int64_t CountedTokens() {
    int64_t tokens = 0;
    for (const Command& command : interp.commands)
      tokens += command.tokens.Count();
    return tokens;
  }
};

constexpr const char* kRefused =
    "The program is too large: a program holds at most 1000000 lines and 4000000 tokens\n"
    "ERROR: Invalid Argument\n";

}  // namespace

// A line that would take the program past its tokens is refused whole; replacing and deleting
// lines give their tokens back.
TEST_F(Console, NumberedLinesStayWithinTheTokenBound) {
  ParseTextToCommands(interp, "10 A=1\n20 B=2");
  // Pretend the rest of a large program is there: room for four more tokens.
  const int64_t others = kMaxProgramTokens - CountedTokens() - 4;
  interp.programTokens += others;
  struct Case {
    const char* line;
    const char* printed;
    const char* program;
  } cases[] = {
      {"30 C=3", "", "10 A=1\n20 B=2\n30 C=3\n"},  // exactly at the bound
      {"40 D", kRefused, "10 A=1\n20 B=2\n30 C=3\n"},
      {"30 C=4", "", "10 A=1\n20 B=2\n30 C=4\n"},  // as many tokens as the line it replaces
      {"30 C=4+4", kRefused, "10 A=1\n20 B=2\n30 C=4\n"},
      {"30", "", "10 A=1\n20 B=2\n"},
      {"40 D", "", "10 A=1\n20 B=2\n40 D\n"},
      {"20 B=2+2", "", "10 A=1\n20 B=2+2\n40 D\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Type(c.line), c.printed) << c.line;
    EXPECT_EQ(CommandsToText(interp), c.program) << c.line;
    EXPECT_EQ(interp.programTokens, others + CountedTokens()) << c.line;
  }
}

// 1,000,000 lines is the most a program holds, from a file or typed: the empty command after the
// last line break is no line, unless a line without a number goes in after it.
TEST_F(Console, NumberedLinesStayWithinTheLineBound) {
  std::string blank(kMaxProgramLines - 2, '\n');
  ASSERT_TRUE(ParseTextToCommands(interp, blank + "10 PRINT 1\n30 PRINT 3\n"));
  EXPECT_EQ(Type("20 PRINT 2"), kRefused);
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines + 1);
  EXPECT_EQ(Type("10 PRINT 11"), "");
  EXPECT_EQ(interp.commands[kMaxProgramLines - 2].text, "10 PRINT 11");
  EXPECT_EQ(Type("30"), "");
  EXPECT_EQ(Type("20 PRINT 2"), "");
  EXPECT_EQ(interp.commands[kMaxProgramLines - 1].text, "20 PRINT 2");
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines + 1);

  ASSERT_TRUE(ParseTextToCommands(interp, blank.substr(1) + "PRINT 1\n"));
  EXPECT_EQ(Type("5 CLS"), "");  // after the empty command, which becomes a line
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines);
  EXPECT_EQ(interp.commands.Back().text, "5 CLS");
  EXPECT_EQ(Type("6 CLS"), kRefused);
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines);
}
