#include "interp/parser.h"

#include <gtest/gtest.h>

#include "interp/engine.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

namespace {

std::string Levels(const Interpreter& interp) {
  std::string out;
  for (const Command& c : interp.commands)
    out += std::to_string(c.level);
  return out;
}

std::string Texts(const Interpreter& interp) {
  std::string out;
  for (const Command& c : interp.commands)
    out += c.text + "|";
  return out;
}

Command Line(Interpreter& interp, const char* text) {
  Command c;
  c.text = text;
  Tokenize(interp, c);
  return c;
}

}  // namespace

TEST(Parser, OneCommandPerLineAndAFinalEmptyOne) {
  Interpreter interp;
  ParseTextToCommands(interp, "");
  EXPECT_EQ(Texts(interp), "|");
  ParseTextToCommands(interp, "print 1");
  EXPECT_EQ(Texts(interp), "PRINT 1||");
  EXPECT_EQ(CommandsToText(interp), "PRINT 1\n");
  // CR, LF, CR LF and LF CR each end one line; NUL and 0xC1 end the text.
  ParseTextToCommands(interp, "a=1\r\nb=2\n\rc=3\rd=4\n\ne=5");
  EXPECT_EQ(Texts(interp), "a=1|b=2|c=3|d=4||e=5||");
  ParseTextToCommands(interp, std::string("x=1\ny=2\0z=3", 11));
  EXPECT_EQ(Texts(interp), "x=1|y=2||");
  ParseTextToCommands(interp, "x=1\n\xC1y=2");
  EXPECT_EQ(Texts(interp), "x=1||");
}

TEST(Parser, OverlongLinesContinueOnTheNextLine) {
  Interpreter interp;
  ParseTextToCommands(interp, "REM" + std::string(1100, 'x'));
  ASSERT_EQ(interp.commands.Count(), 3);
  EXPECT_EQ(interp.commands[0].text.size(), 1023u);
  EXPECT_EQ(interp.commands[1].text, std::string(80, 'x'));
}

TEST(Parser, BlockLevels) {
  Interpreter interp;
  struct Case {
    const char* text;
    const char* levels;
  } cases[] = {
      {"FOR I=1 TO 3\nPRINT I\nNEXT", "0100"},
      {"IF A THEN\nX=1\nELSE\nX=2\nENDIF\nY=3", "0101000"},
      {"NEXT\nPRINT 1", "000"},  // a stray closer resets to level 0
      {"WHILE 1\nIF 1 THEN\nX=1\nEND IF\nWEND", "012100"},
      {"FOR I=1 TO 2\nPRINT", "011"},  // an unclosed opener indents the rest
      {"ELSE\nX=1", "000"},
  };
  for (const Case& c : cases) {
    ParseTextToCommands(interp, c.text);
    EXPECT_EQ(Levels(interp), c.levels) << c.text;
  }
  ParseTextToCommands(interp, "  for i=1 to 3\n      print i\n next");
  EXPECT_EQ(CommandsToText(interp), "FOR i=1 TO 3\n    PRINT i\nNEXT\n");
}

TEST(Parser, RawLoadSkipsTheLevelPass) {
  Interpreter interp;
  ParseTextToCommands(interp, "FOR I=1 TO 2\nX=1\nNEXT");
  interp.rawLoad = true;
  interp.commands[1].level = 7;
  ComputeLevels(interp);
  EXPECT_EQ(interp.commands[1].level, 7);
}

TEST(Parser, LabelsAndTheirLookup) {
  Interpreter interp;
  ParseTextToCommands(interp,
                      "Start:\nStart: PRINT 1\n10 PRINT 2\n20: PRINT 3\nLoop:\nloop:\n"
                      "AVeryLongLabelNameThatGoesOnAndOnForever:");
  ScanLabels(interp);
  EXPECT_EQ(FindLabel(interp, "START"), 0);
  EXPECT_EQ(interp.commands[0].id, kIdLabel);
  EXPECT_NE(interp.commands[1].id, kIdLabel);  // a name with a colon and more is no label
  EXPECT_EQ(FindLabel(interp, "10"), 2);
  EXPECT_EQ(interp.commands[2].id, kIdPrint);
  EXPECT_EQ(FindLabel(interp, "20"), -1);  // the colon belongs to the number
  EXPECT_EQ(FindLabel(interp, "20:"), 3);
  EXPECT_EQ(FindLabel(interp, "Loop"), 4);  // the first of a repeated label wins
  EXPECT_EQ(FindLabel(interp, "Loop:"), -1);
  EXPECT_EQ(FindLabel(interp, "AVeryLongLabelNameThatGoesOnAnd"), 6);  // cut to 31 characters
  EXPECT_EQ(interp.current, &interp.commands.Back());
}

TEST(Parser, NumberedLineEntry) {
  Interpreter interp;
  ParseTextToCommands(interp, "10 PRINT 1\n30 PRINT 3");
  EnterNumberedLine(interp, Line(interp, "20 print 2"));
  EXPECT_EQ(Texts(interp), "10 PRINT 1|20 PRINT 2|30 PRINT 3||");
  EnterNumberedLine(interp, Line(interp, "20 PRINT 22"));
  EXPECT_EQ(Texts(interp), "10 PRINT 1|20 PRINT 22|30 PRINT 3||");
  EnterNumberedLine(interp, Line(interp, "20"));
  EXPECT_EQ(Texts(interp), "10 PRINT 1|30 PRINT 3||");
  EnterNumberedLine(interp, Line(interp, "5 CLS"));  // below every number: the front
  EXPECT_EQ(Texts(interp), "5 CLS|10 PRINT 1|30 PRINT 3||");
  EnterNumberedLine(interp, Line(interp, "99 END"));
  EXPECT_EQ(Texts(interp), "5 CLS|10 PRINT 1|30 PRINT 3|99 END||");

  ParseTextToCommands(interp, "PRINT 1");
  EnterNumberedLine(interp, Line(interp, "5 CLS"));  // no numbered lines: appended
  EXPECT_EQ(Texts(interp), "PRINT 1||5 CLS|");
}

TEST(Parser, ClearProgramEmptiesTheList) {
  Interpreter interp;
  ParseTextToCommands(interp, "PRINT 1");
  ScanLabels(interp);
  ClearProgram(interp);
  EXPECT_EQ(interp.commands.Count(), 0);
  EXPECT_EQ(interp.current, nullptr);
}

namespace {

// A parsed program keeps no spare room: the command list and every token list hold exactly what
// they need, so a large program costs a few hundred bytes per line, not a thousand.
TEST(ProgramMemory, ParsedProgramHoldsNoSpareRoom) {
  Interpreter interp;
  InitInterpreter(interp);
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "PRINT " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  ParseTextToCommands(interp, text);
  ASSERT_EQ(interp.commands.Count(), 1001);
  EXPECT_EQ(interp.commands.Capacity(), interp.commands.Count());
  for (const Command& command : interp.commands)
    EXPECT_EQ(command.tokens.Capacity(), command.tokens.Count());
}

}  // namespace
