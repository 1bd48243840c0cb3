// The engine as a host drives it: time slices, breaks, and lines committed at the console.
#include "interp/engine.h"

#include <gtest/gtest.h>

#include "dalib/da_log.h"
#include "eval_fixture.h"
#include "interp/parser.h"
#include "interp/variables.h"

namespace {

// Stands in for the host's console field. Type fills the field and commits it, and the commit
// hands the text to ImmediateLine, so each typed line runs as the real console would run it.
// Opened counts how many times the field was opened.
class ConsoleView : public RecordingView {
 public:
  void Input(bool) override {
    inputing = true;
    ++opened;
  }
  bool IsInputing() const override { return inputing; }
  const char* GetInput() const override { return input.c_str(); }
  void AbortInput(bool commit) override {
    // A commit with no open field does nothing.
    if (!inputing) return;
    // Cleared before the line runs, so a field that ImmediateLine opens again stays open
    // afterwards.
    inputing = false;
    input = field;
    if (commit) ImmediateLine(*interp, input);
  }
  void Type(const std::string& line) {
    // The field is opened here when closed, so it counts in opened just as a real prompt would.
    if (!inputing) Input(false);
    field = line;
    AbortInput(true);
  }
  Interpreter* interp = nullptr;
  bool inputing = false;
  int opened = 0;
  std::string field, input;
};

class RecordingShell : public Shell {
 public:
  // Keeps only the last index reported; EngineRun tests read it as the zero-based line of the
  // error or break.
  void DisplayCodeError(int32_t, int32_t index) override { errorLine = index; }
  void DisplayBreakMessage(int32_t index) override { breakLine = index; }
  bool OutputVisible() const override { return visible; }
  // -1 marks that nothing was reported yet.
  int32_t errorLine = -1, breakLine = -1;
  bool visible = true;
};

struct EngineRun : ::testing::Test {
  Interpreter interp;
  ConsoleView view;
  RecordingShell shell;
  EngineRun() {
    // The back-pointer lets a typed line reach this interpreter.
    view.interp = &interp;
    interp.view = &view;
    interp.shell = &shell;
    InitInterpreter(interp);
  }
  void Load(const std::string& text) {
    ParseTextToCommands(interp, text);
    StartRun(interp);
  }
  // Runs slices until the program ends or waits; returns the number of slices.
  int Drive(int limit = 1000) {
    int slices = 0;
    // Also stops when the program opens an INPUT field. The limit ends a program that would run
    // forever.
    while (IsRunning(interp) && !view.inputing && slices < limit) {
      RunSlice(interp);
      ++slices;
    }
    return slices;
  }
  std::string Take() {
    std::string out = view.printed;
    view.printed.clear();
    return out;
  }
};

}  // namespace

// One hundred PRINTs at 32 per slice: three full slices, then the last four and the end in a
// fourth, so 4.
TEST_F(EngineRun, PrintsRunThirtyTwoToASlice) {
  std::string program;
  for (int i = 0; i < 100; ++i)
    program += "PRINT " + std::to_string(i) + "\n";
  Load(program);
  EXPECT_EQ(Drive(), 4);
  EXPECT_EQ(Take().substr(0, 6), "0\n1\n2\n");
}

TEST_F(EngineRun, AStatementOutsideThePipelineEndsTheSlice) {
  // The test looks at the command of the step before: the slice ends after the command that
  // follows the DIM.
  Load("DIM A(3)\nPRINT 1\nPRINT 2");
  // The first slice runs the DIM and PRINT 1; the second runs PRINT 2 and the end, which prints
  // OK.
  RunSlice(interp);
  EXPECT_EQ(Take(), "1\n");
  RunSlice(interp);
  EXPECT_EQ(Take(), "2\nOK\n");
}

// Six hundred blank, REM and label lines before the PRINT still fit in one slice.
TEST_F(EngineRun, SkippedLinesCostNoRound) {
  std::string program;
  for (int i = 0; i < 200; ++i)
    program += "\nREM x\nL" + std::to_string(i) + ":\n";
  Load(program + "PRINT 1");
  EXPECT_EQ(Drive(), 1);
  EXPECT_EQ(Take(), "1\nOK\n");
}

TEST_F(EngineRun, NothingAdvancesWhileTheOutputIsHidden) {
  Load("PRINT 1");
  shell.visible = false;
  // While hidden, the slice prints nothing and the PRINT still runs once output is shown again.
  RunSlice(interp);
  EXPECT_EQ(Take(), "");
  shell.visible = true;
  Drive();
  EXPECT_EQ(Take(), "1\nOK\n");
}

TEST_F(EngineRun, AnEmptyProgramListRunsWithoutOutputUntilBroken) {
  ParseTextToCommands(interp, "PRINT 1");
  ClearProgram(interp);
  StartRun(interp);
  EXPECT_EQ(Drive(10), 10);
  EXPECT_TRUE(IsRunning(interp));
  BreakRun(interp);
  EXPECT_EQ(Take(), "\nBREAK\n");
  EXPECT_EQ(shell.breakLine, 0);
}

TEST_F(EngineRun, ErrorsStopTheRunAndGoRetriesTheFailedCommand) {
  Load("A = 1\nPRINT A\nB = C$\nPRINT \"after\"");
  Drive();
  // Line index 2 is B = C$. Setting B$ at the console does not help, because GO retries B = C$ and
  // B is still numeric.
  EXPECT_EQ(Take(), "1\nERROR: Types Mismatch\n");
  EXPECT_EQ(shell.errorLine, 2);
  EXPECT_FALSE(IsRunning(interp));
  view.Type("PRINT A");  // the run's values stay readable at the console
  EXPECT_EQ(Take(), "PRINT A\n1\nOK\n");
  view.Type("C$ = \"s\"");
  view.Type("B$ = \"t\"");
  Take();
  view.Type("GO");
  Drive();
  EXPECT_EQ(Take(), "GO\nOK\nERROR: Types Mismatch\n");
}

TEST_F(EngineRun, BreakShowsTheInputLineOrTheNextLine) {
  Load("PRINT 1\nINPUT A\nPRINT A");
  Drive();
  EXPECT_TRUE(view.inputing);
  BreakRun(interp);
  // The break reports the INPUT's own line and drops the pending input, so GO asks again.
  EXPECT_EQ(shell.breakLine, 1);
  EXPECT_FALSE(interp.pendingInput);
  Take();
  view.Type("GO");  // asks for the input again
  Drive();
  EXPECT_TRUE(view.inputing);
  view.Type("7");
  Drive();
  EXPECT_EQ(Take(), "GO\nOK\n7\n7\nOK\n");

  Load("X = 1\nX = 2\nX = 3");
  RunSlice(interp);  // assignments are pipelined: all three and the end
  Load("DIM A(2)\nDIM B(2)\nX = 2");
  RunSlice(interp);
  BreakRun(interp);
  EXPECT_EQ(shell.breakLine, 2);
}

TEST_F(EngineRun, StepRunsOneSliceThenBreaks) {
  Load("X = 1\nDIM A(1)\nPRINT X\nDIM B(1)\nPRINT 9\nPRINT 10");
  RunSlice(interp);
  BreakRun(interp);
  EXPECT_EQ(shell.breakLine, 3);
  EXPECT_EQ(Take(), "1\n\nBREAK\n");
  view.Type("STEP");  // resumes with the command taken last
  // STEP runs PRINT X again, then DIM B(1) and PRINT 9, and breaks at the end of the slice.
  EXPECT_EQ(Take(), "STEP\n1\n9\n\nBREAK\nOK\n");
  view.Type("GO");
  Drive();
  EXPECT_EQ(Take(), "GO\nOK\n10\nOK\n");
  view.Type("STEP");  // the program ran off its end: nothing to resume
  EXPECT_EQ(Take(), "STEP\nOK\n");
}

TEST_F(EngineRun, StepAndGoAreImmediateOnly) {
  Load("GO\nSTEP");
  Drive();
  EXPECT_EQ(Take(), "ERROR: Immediate mode only command\n");
  view.Type("GO 1");
  EXPECT_EQ(Take(), "GO 1\nERROR: Syntax Error\nOK\n");
}

TEST_F(EngineRun, ReturnAtTheConsoleResumesAfterTheGosub) {
  // The run breaks inside Sub while INPUT waits; RETURN typed at the console goes back to the
  // PRINT after the GOSUB.
  Load("GOSUB Sub\nPRINT \"back\"\nEND\nSub:\nINPUT A\nRETURN");
  Drive();
  BreakRun(interp);
  Take();
  view.Type("RETURN");
  Drive();
  EXPECT_EQ(Take(), "RETURN\nOK\nback\nOK\n");
}

TEST_F(EngineRun, GotoAtTheConsoleUsesTheLabelsOfTheLastRun) {
  Load("X = 5\nEND\nShow:\nPRINT X");
  Drive();
  Take();
  view.Type("GOTO Show");
  Drive();
  EXPECT_EQ(Take(), "GOTO Show\nOK\n5\nOK\n");
  ParseTextToCommands(interp, "Other:\nPRINT 1");
  view.Type("GOTO Other");  // the table is rebuilt only when a run starts
  EXPECT_EQ(Take(), "GOTO Other\nERROR: Undefined GOTO label\nOK\n");
}

TEST_F(EngineRun, ConsoleLines) {
  view.Type("");
  EXPECT_EQ(Take(), "");
  int opened = view.opened;
  view.Type("10 PRINT 1");
  EXPECT_EQ(Take(), "10 PRINT 1\n");
  EXPECT_EQ(view.opened, opened + 2);  // the next field opens at once
  // The field opened after the numbered line is closed by hand.
  view.inputing = false;
  view.Type("INPUT \"N\"; N$");
  // INPUT prints its prompt and no OK; the answer is taken as typed, quote included, so LEN is 3.
  EXPECT_EQ(Take(), "INPUT \"N\"; N$\nN? ");
  view.Type("a\"b");
  EXPECT_EQ(Take(), "a\"b\nOK\n");
  view.Type("PRINT N$; LEN(N$)");
  EXPECT_EQ(Take(), "PRINT N$; LEN(N$)\na\"b3\nOK\n");
}

TEST_F(EngineRun, AnErrorAtTheConsoleAbandonsAnImmediateInput) {
  view.Type("INPUT 5; A");
  // The error drops the INPUT, so the next line is read as a command.
  EXPECT_EQ(Take(), "INPUT 5; A\nERROR: Types Mismatch\n");
  view.Type("PRINT 2");  // a command again, not an answer
  EXPECT_EQ(Take(), "PRINT 2\n2\nOK\n");
}

TEST_F(EngineRun, SliceLogLines) {
  FILE* log = tmpfile();
  ASSERT_NE(log, nullptr);
  DaSetLogSink(log);
  Load("L:\nX = X + 1\nGOTO L");
  RunSlice(interp);  // assignments and GOTO are pipelined: a full slice, no log line
  // The loop is all pipelined commands: two per round over 32 commands makes 16 rounds, so X is
  // 16.
  EXPECT_EQ(FindVariable(interp, "X", HashName("X"), false)->number, 16);
  BreakRun(interp);
  Load("DIM A(1)\nPRINT 1\nPRINT 2");
  RunSlice(interp);
  // The sink is cleared before reading, so nothing more is written to the file.
  DaSetLogSink(nullptr);
  rewind(log);
  char line[128] = "";
  ASSERT_NE(fgets(line, sizeof line, log), nullptr);
  EXPECT_STREQ(line, "Code.Tick: pipeline break after 1 executed commands.\n");
  EXPECT_EQ(fgets(line, sizeof line, log), nullptr);
  fclose(log);
}

// --walk: the same run, with no command and no expression compiled.
TEST(EngineWalk, RunsByTheExecutorsAlone) {
  // Runs the same program with walk off and on. The sum is 2 * (1 + ... + 50) = 2550 either way;
  // only walk off leaves compiled commands and cached expressions.
  for (bool walk : {false, true}) {
    Interpreter interp;
    RecordingView view;
    interp.view = &view;
    InitInterpreter(interp);
    SetWalk(interp, walk);
    ParseTextToCommands(interp, "S = 0\nFOR I = 1 TO 50\nS = S + I * 2\nNEXT\nPRINT S");
    StartRun(interp);
    while (IsRunning(interp))
      RunSlice(interp);
    EXPECT_EQ(view.printed, "2550\nOK\n") << "walk " << walk;
    int decoded = 0;
    for (const Command& command : interp.commands)
      decoded += command.compiled.kind != kCodeNone && command.compiled.kind != kCodePassOver;
    EXPECT_EQ(decoded > 0, !walk);
    EXPECT_EQ(interp.exprCache.entries.empty(), walk);
  }
}
