// The run loop's compiled code against the executors: seeded random programs (nested loops,
// blocks, jumps to labels, subroutines, number and string assignments, elements of arrays of one
// to three dimensions, deliberate errors) run once as usual and once by the executors alone
// (--walk) must print the same, stop at the same command with the same error, and take the same
// time slices. Run a third time with slices of code carried on in stretches, they must print and
// stop the same; traced (the code in stretches), they must log the same commands. Every kind of compiled
// command must have been reached by some program, so that no fast path goes unchecked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dalib/da_log.h"
#include "eval_fixture.h"
#include "interp/command_code.h"
#include "interp/engine.h"
#include "interp/engine_host.h"
#include "interp/parser.h"

namespace {

class ErrorShell : public Shell {
 public:
  void DisplayCodeError(int32_t code, int32_t index) override {
    errors += std::to_string(code) + "@" + std::to_string(index) + " ";
  }
  std::string errors;
};

struct Outcome {
  std::string printed, errors, log;
  int slices = 0;
  int32_t lastIndex = 0;
  bool ended = false;  // before the cap on slices
  // Some slice took long enough that it may have ended on the clock (a loaded machine holds a
  // run back), not on its count of commands: its slices cannot be compared.
  bool slowSlice = false;
};

// The diagnostic log while the test's run goes on.
class CapturedLog {
 public:
  CapturedLog() : file_(tmpfile()) { DaSetLogSink(file_); }
  ~CapturedLog() {
    DaSetLogSink(nullptr);
    fclose(file_);
  }
  // The trace's lines (the slices' own lines differ where slices are carried on).
  std::string Trace() {
    std::string text, line;
    rewind(file_);
    for (int c; (c = fgetc(file_)) != EOF;) {
      line += static_cast<char>(c);
      if (c != '\n') continue;
      if (line.starts_with("Trace: ")) text += line;
      line.clear();
    }
    return text;
  }

 private:
  FILE* file_;
};

// compiled: compiled code and expressions on (off: --walk); stretch: slices of code alone run on, as
// the command line and the window run them; trace: --trace, the log kept in the outcome. kinds
// collects the kinds of the commands compiled.
Outcome RunProgram(const std::string& program, bool compiled, bool stretch = false,
                   std::set<int>* kinds = nullptr, bool trace = false) {
  Interpreter interp;
  std::unique_ptr<CapturedLog> log;
  if (trace) log = std::make_unique<CapturedLog>();
  RecordingView view;
  ErrorShell shell;
  interp.view = &view;
  interp.shell = &shell;
  InitInterpreter(interp);
  SetWalk(interp, !compiled);
  SetTrace(interp, trace);
  srand(1);
  ParseTextToCommands(interp, program);
  StartRun(interp);
  Outcome out;
  while (IsRunning(interp) && out.slices < 3000) {
    auto started = std::chrono::steady_clock::now();
    // Carried on as the hosts carry a slice that ended inside the code: one stretch at most.
    if (RunSliceInCode(interp) && stretch) ContinueCode(interp, 100);
    ++out.slices;
    if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(100)) out.slowSlice = true;
  }
  out.ended = !IsRunning(interp);
  for (int32_t i = 0; kinds && i < interp.commands.Count(); ++i) {
    const CommandCode& code = interp.commands.At(i)->compiled;
    if (code.epoch != 0) kinds->insert(code.kind);
  }
  out.printed = view.printed;
  out.errors = shell.errors;
  out.lastIndex = interp.lastIndex;
  if (log) out.log = log->Trace();
  return out;
}

class ProgramMaker {
 public:
  explicit ProgramMaker(uint32_t seed) : rng_(seed), clean_(Chance(0.6)) {}

  std::string Make() {
    if (Chance(0.8)) Add("DIM X(5)");
    // Sides of unequal length, so that subscripts taken in the wrong order land elsewhere.
    Add("DIM Y(3, 4)\nDIM Z(2, 3, 4)");
    // Subscripts in range, so that more element reads get past their first use.
    if (Chance(0.5)) Add("I = 1\nJ = 2\nK = 5");
    Block(0);
    Add("PRINT A; B; C; I; J; K; N");
    Add("PRINT S$; \"|\"; T$; \"|\"; U$");
    Add("FOR P = 1 TO 3\nFOR Q = 1 TO 4\nPRINT Y(P, Q);\nFOR R = 1 TO 2\nPRINT Z(R, P, "
        "Q);\nNEXT\nNEXT\nNEXT");
    Add("END");
    for (int s = 1; s <= 3; ++s) {
      Add("S" + std::to_string(s) + ":");
      if (Chance(0.5)) Add(Pick(kNumbers) + " = " + Expr(0));
      if (Chance(0.2)) Add("GOSUB S" + std::to_string(Below(3) + 1));
      Add("RETURN");
    }
    return text_;
  }

 private:
  static constexpr const char* kNumbers[] = {"A", "B", "C", "I", "J", "K", "N"};
  static constexpr const char* kStrings[] = {"S$", "T$", "U$"};

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <size_t N>
  std::string Pick(const char* const (&list)[N]) {
    return list[Below(static_cast<int>(N))];
  }
  void Add(const std::string& line) { text_ += line + "\n"; }

  std::string Subscript() {
    static const char* const kClean[] = {"1", "2", "5", "INT(RND(1) * 5) + 1"};
    static const char* const kAny[] = {"1", "I", "J", "K", "6", "0", "-1"};
    return clean_ ? Pick(kClean) : Pick(kAny);
  }

  // Subscripts of Y(3, 4) or Z(2, 3, 4): mostly in range.
  std::string Subscripts(int dims) {
    static const char* const kClean[] = {"1", "2", "3", "I", "INT(RND(1) * 2) + 1"};
    static const char* const kAny[] = {"1", "2", "3", "4", "J", "K", "0", "5"};
    std::string list;
    for (int d = 0; d < dims; ++d)
      list += (d ? ", " : "") + std::string(clean_ || Chance(0.7) ? Pick(kClean) : Pick(kAny));
    return list;
  }
  std::string Element() { return Chance(0.5) ? "Y(" + Subscripts(2) + ")" : "Z(" + Subscripts(3) + ")"; }

  std::string Expr(int depth) {
    static const char* const kOps[] = {" + ",  " - ",  " * ",  " / ", " < ",   " > ",  " = ",
                                       " <> ", " <= ", " >= ", " % ", " AND ", " OR ", " ^ "};
    int c = Below(100);
    if (depth > 2 || c < 30) {
      static const char* const kLeaves[] = {"A", "B", "C", "I", "J", "K", "N", "3", "-2", "2.5", "0"};
      if (Chance(0.1)) return Element();
      return Chance(0.15) ? "X(" + Subscript() + ")" : Pick(kLeaves);
    }
    if (c < 40) return "(" + Expr(depth + 1) + ")";
    if (c < 45) return "INT(" + Expr(depth + 1) + ")";
    if (c < 50) return "-" + Expr(depth + 1);
    if (c < 53) return "NOT " + Expr(depth + 1);
    if (c < 57)
      return std::string(Chance(0.5) ? "LEN(" : Chance(0.5) ? "ASC(" : "VAL(") + Pick(kStrings) + ")";
    if (c < 58 && !clean_) return "U$";
    return Expr(depth + 1) + Pick(kOps) + Expr(depth + 1);
  }

  // A variable with an operator and a variable or a number: the shapes with compiled commands of their own.
  std::string Pair(bool comparison) {
    static const char* const kArithmetic[] = {" + ", " - ", " * "};
    static const char* const kComparisons[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
    static const char* const kRight[] = {"A", "B", "I", "K", "3", "-2", "0.5"};
    return Pick(kNumbers) + (comparison ? Pick(kComparisons) : Pick(kArithmetic)) + Pick(kRight);
  }

  std::string Piece() {
    int c = Below(100);
    std::string var = Pick(kStrings);
    static const char* const kTexts[] = {"\"ab\"", "\"\"", "\"x y\"", "\"12\"", "\"-3.5\""};
    static const char* const kCounts[] = {"2", "0", "-1", "99", "I"};
    if (c < 30) return var;
    if (c < 45) return Pick(kTexts);
    if (c < 55) return "CHR$(" + (Chance(0.5) ? std::string("65 + I") : Expr(1)) + ")";
    std::string n = Chance(0.5) ? Pick(kCounts) : Expr(1);
    if (c < 65) return "LEFT$(" + var + ", " + n + ")";
    if (c < 75) return "RIGHT$(" + var + ", " + n + ")";
    if (c < 92) return "MID$(" + var + ", " + n + (Chance(0.5) ? ", " + Expr(1) : "") + ")";
    if (c < 97 || clean_) return "STR$(" + Expr(1) + ")";
    return Chance(0.5) ? "S$(1)" : "5";
  }

  std::string Sum() {
    std::string sum = Piece();
    for (int n = Below(3); n > 0; --n)
      sum += " + " + Piece();
    return sum;
  }

  void Block(int depth) {
    for (int count = Below(5) + 1; count > 0; --count) {
      int c = Below(100);
      if (c < 15) {
        Add(std::string(Chance(0.2) ? "LET " : "") + Pick(kNumbers) + " = " +
            (Chance(0.3) ? Pair(false) : Expr(0)));
      } else if (c < 28) {
        std::string var = Pick(kStrings);
        Add(var + " = " + (Chance(0.4) ? var + " + " : "") + Sum());
        // A string that turns into an array: later sums that read it or set it must fail alike.
        if (Chance(0.05)) Add("DIM " + var + "(3)");
      } else if (c < 38) {
        Add((Chance(0.5) ? "X(" + Subscript() + ")" : Element()) + " = " + Expr(0));
      } else if (c < 42) {
        Add("DIM " + std::string(Chance(0.5) ? "X" : "A") + "(" + std::to_string(Below(6) + 1) + ")");
      } else if (c < 48) {
        Add("PRINT " + Expr(0) + "; " + Pick(kNumbers) + "; " + Pick(kStrings));
      } else if (c < 60 && depth < 3) {
        static const char* const kVars[] = {"I", "J", "K"};
        // Fractions that single precision rounds: 0.1 and 0.3 up, 0.7 down.
        static const char* const kSteps[] = {"", " STEP 2", " STEP -1", " STEP 0.5", " STEP 0.1"};
        static const char* const kLimits[] = {"4", "4", "0.3", "0.7"};
        std::string var = Pick(kVars);
        std::string step = Chance(0.2) ? " STEP " + Expr(1) : Pick(kSteps);
        Add("FOR " + var + " = " + (Chance(0.5) ? "1" : Expr(1)) + " TO " +
            (Chance(0.5) ? Pick(kLimits) : Expr(1)) + step);
        loops_.push_back(var);
        Block(depth + 1);
        loops_.pop_back();
        Add(Chance(0.6) ? "NEXT" : Chance(0.8) ? "NEXT " + var : "NEXT " + Pick(kNumbers));
      } else if (c < 72 && depth < 3) {
        // An element compared with a single operand has code kinds of its own; its subscript is
        // mostly the loop's variable.
        static const char* const kTests[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
        static const char* const kVars[] = {"I", "J", "K"};
        std::string sub = loops_.empty() || Chance(0.2) ? Pick(kVars) : loops_.back();
        std::string test = Chance(0.3)   ? "X(" + sub + ")" + Pick(kTests) + Expr(3)
                           : Chance(0.5) ? Pair(true)
                                         : Expr(0);
        Add("IF " + test + " THEN");
        Block(depth + 1);
        if (Chance(0.5)) {
          Add("ELSE");
          Block(depth + 1);
        }
        Add(Chance(0.7) ? "ENDIF" : "END IF");
      } else if (c < 80 && depth < 3) {
        Add("W = 0");
        Add("WHILE W < " + std::to_string(Below(4)) + " AND " + (Chance(0.5) ? "1" : Expr(1)));
        Add("W = W + 1");
        Block(depth + 1);
        Add("WEND");
      } else if (c < 86) {
        Add("GOSUB S" + std::to_string(Below(3) + 1));
      } else if (c < 89) {
        Add("L" + std::to_string(Below(3)) + ":");
        Add("REM");
      } else if (c < 94 && depth < 3) {
        // Jumps to labels that exist: forward over a block, or back round one a few times.
        std::string label = "M" + std::to_string(labels_++);
        if (Chance(0.5)) {
          Add("GOTO " + label);
          Block(depth + 1);
          Add(label + ":");
        } else {
          std::string count = "G" + label;
          Add(count + " = 0");
          Add(label + ":");
          Add(count + " = " + count + " + 1");
          Block(depth + 1);
          Add("IF " + count + " < 3 THEN");
          Add("GOTO " + label);
          Add("ENDIF");
        }
      } else if (!clean_) {
        static const char* const kStray[] = {
            "RETURN",          "NEXT",     "WEND",    "ELSE",   "ENDIF",
            "A = 1 +",         "X(1 = 2",  "GOTO L9", "T$ = 5", "IF 1 THEN PRINT",
            "FOR Q$ = 1 TO 2", "DIM C(2)", "X = 1"};
        Add(Pick(kStray));
      }
    }
  }

  std::mt19937 rng_;
  bool clean_;
  int labels_ = 0;
  std::vector<std::string> loops_;  // the variables of the FOR loops around the line being made
  std::string text_;
};

}  // namespace

TEST(CodeAgreement, RandomProgramsRunAlikeCompiledAndWalked) {
  int finished = 0, stretchedEnded = 0;
  std::set<int> kinds;
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    std::string program = ProgramMaker(seed).Make();
    Outcome compiled = RunProgram(program, true, false, &kinds);
    Outcome walked = RunProgram(program, false);
    // A run held back by the machine (a slice that may have ended on the clock) compares only
    // where both ended: cut off at the cap, each got as far as its slices let it.
    bool onCount = !compiled.slowSlice && !walked.slowSlice;
    if (onCount || (compiled.ended && walked.ended)) {
      ASSERT_EQ(compiled.printed, walked.printed) << "seed " << seed << "\n" << program;
      ASSERT_EQ(compiled.errors, walked.errors) << "seed " << seed << "\n" << program;
      ASSERT_EQ(compiled.lastIndex, walked.lastIndex) << "seed " << seed << "\n" << program;
    }
    if (onCount) {
      ASSERT_EQ(compiled.slices, walked.slices) << "seed " << seed << "\n" << program;
    }
    if (walked.errors.empty()) ++finished;
    // A program that loops for ever gets further in as many stretches: only ended runs compare.
    if (!walked.ended) continue;
    Outcome stretched = RunProgram(program, true, true);
    if (!stretched.ended && stretched.slowSlice) continue;
    ASSERT_EQ(stretched.printed, walked.printed) << "seed " << seed << "\n" << program;
    ASSERT_EQ(stretched.errors, walked.errors) << "seed " << seed << "\n" << program;
    ASSERT_EQ(stretched.lastIndex, walked.lastIndex) << "seed " << seed << "\n" << program;
    ++stretchedEnded;
    if (seed > 200) continue;
    Outcome tracedCode = RunProgram(program, true, true, nullptr, true);
    Outcome tracedWalk = RunProgram(program, false, false, nullptr, true);
    ASSERT_EQ(tracedCode.printed, walked.printed) << "seed " << seed << "\n" << program;
    ASSERT_NE(tracedCode.log.find("Trace: "), std::string::npos) << "seed " << seed << "\n" << program;
    ASSERT_EQ(tracedCode.log, tracedWalk.log) << "seed " << seed << "\n" << program;
  }
  // The generator must reach the ends of programs, not only their errors.
  EXPECT_GT(finished, 100);
  EXPECT_GT(stretchedEnded, 500);
  for (int kind = kCodeNone + 1; kind < kCodeKindCount; ++kind)
    EXPECT_TRUE(kinds.count(kind)) << "no program reached a compiled command of kind " << kind;
}

// Code that hands its command to the executor long into a run, where slices are carried on in
// stretches: an element test past the array's end, a GOSUB past the stack's depth, an element
// store past the end. The trace names each command once, as the executors' own run does.
TEST(CodeAgreement, CommandsHandedOverInStretchesAreTracedOnce) {
  const char* programs[] = {
      "DIM A(500)\nI = 0\nL:\nI = I + 1\nIF A(I) > 0 THEN\nENDIF\nGOTO L\n",
      "D = 0\nS:\nD = D + 1\nGOSUB S\n",
      "DIM A(300)\nFOR I = 1 TO 400\nA(I) = I\nNEXT\n",
  };
  for (const char* program : programs) {
    Outcome walked = RunProgram(program, false, false, nullptr, true);
    Outcome code = RunProgram(program, true, true, nullptr, true);
    ASSERT_FALSE(walked.errors.empty()) << program;
    EXPECT_EQ(code.errors, walked.errors) << program;
    EXPECT_EQ(code.printed, walked.printed) << program;
    EXPECT_TRUE(code.log == walked.log) << "the traces differ: " << program;
  }
}
