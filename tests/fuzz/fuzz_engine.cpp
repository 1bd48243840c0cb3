// Generated programs through the parser, the engine and the console path, under the sanitizers.
// Usage: fuzz_engine SEED COUNT DOCUMENTS_DIR. Each input is a mix of real statements, token
// soup, random bytes and the extremes (very long lines, deep parentheses, many DATA items).
// Built with BRINDLE_FUZZ_ENTRY (make fuzz), it is a libFuzzer target instead: each input is a
// program's text.
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "interp/engine.h"
#include "interp/interpreter.h"
#include "interp/null_view.h"
#include "interp/parser.h"

namespace {

class FuzzView final : public NullView {
 public:
  void Print(std::string_view text) override { printed += text.size(); }
  void Input(bool) override { inputing = true; }
  void Input2() override { inputing = true; }
  bool IsInputing() const override { return inputing; }
  const char* GetInput() const override { return input.c_str(); }
  void AbortInput(bool) override { inputing = false; }

  bool inputing = false;
  std::string input;
  size_t printed = 0;
};

const char* const kPieces[] = {
    "PRINT ",  "INPUT ", "IF ",     " THEN",    "ELSE",     "ENDIF",      "END IF",   "FOR ",      " TO ",
    " STEP ",  "NEXT ",  "WHILE ",  "WEND",     "GOTO ",    "GOSUB ",     "RETURN",   "END",       "REM ",
    "LET ",    " AND ",  " OR ",    "NOT ",     "DATA ",    "READ ",      "RESTORE ", "RANDOMIZE", "DIM ",
    "PAUSE ",  "SLEEP ", "USING ",  "GO",       "STEP",     "A:",         "B:",       "LEFT$(",    "MID$(",
    "RIGHT$(", "SPC(",   "TAB(",    "CHR$(",    "STR$(",    "VAL(",       "LEN(",     "SIN(",      "INT(",
    "RND(",    "ASC(",   "UPPER$(", "MOD(",     "A",        "B$",         "I",        "X(",        "S$(",
    "Loop:",   "L1",     "10 ",     "20 ",      "\"text\"", "\"",         "(",        ")",         ",",
    ";",       "=",      "<",       ">",        "+",        "-",          "*",        "/",         "^",
    "%",       "&",      "#1",      ":",        "$",        "[",          "]",        "1",         "0",
    "-1",      "3.5",    "1E",      "1e308",    "65535",    "2147483648", ".",        "'",         "\n",
    "\n",      "\n",     " ",       "\xC2\xA0", "\xC1",     "\xFF",
};

const char* const kPrograms[] = {
    "FOR I = 1 TO 3\nPRINT I;\nNEXT\nPRINT\n",
    "DATA 1, -2, \"x\"\nREAD A, B, C$\nRESTORE\nREAD D\nREAD E, F\n",
    "INPUT \"N\"; N$\nPRINT LEFT$(N$, -1); MID$(N$, 2, -5); RIGHT$(N$, 99)\n",
    "DIM A(3, 3)\nA(1, 2) = 5\nPRINT A(1, 2); A(4, 4)\n",
    "L:\nGOSUB S\nGOTO L\nS:\nRETURN\n",
    "WHILE X < 5\nX = X + 1\nIF X = 3 THEN\nPRINT USING \"##.#\"; X\nENDIF\nWEND\n",
    "PRINT SPC(-3); TAB(-1); \"a\" + STR$(1/3)\nPAUSE\nSLEEP 0\n",
    "S$ = \"a\"\nFOR I = 1 TO 30\nS$ = S$ + S$\nNEXT\nPRINT LEN(S$)\n",
    "DIM F(9)\nFOR I = 1 TO 9\nF(I) = I\nNEXT\nFOR I = 0 TO 10\nIF F(I) >= 5 THEN\nREM\nC = C + 1\nELSE\nL:\n"
    "ENDIF\nWHILE F(K) < C\nK = K + 1\nWEND\nNEXT\nPRINT C; K\n",
};

// Control flow typed at the console, into and out of the program's subroutines: a RETURN to a
// GOSUB typed here ends the run, whatever ran in between.
const char* const kConsoleLines[] = {
    "GO",       "STEP",    "RETURN",     "GOSUB S",   "GOSUB L",     "GOTO L", "GOTO S",
    "GOSUB 10", "GOTO 20", "10 PRINT 1", "20 RETURN", "10 GOSUB 20", "RUN",    "END",
};

std::string TokenSoup(std::mt19937& rng, int pieces) {
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, sizeof kPieces / sizeof kPieces[0] - 1);
  for (int i = 0; i < pieces; ++i)
    text += kPieces[pick(rng)];
  return text;
}

std::string RandomBytes(std::mt19937& rng, int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += static_cast<char>(rng() & 0xFF);
  return text;
}

std::string Mutate(std::mt19937& rng, std::string text) {
  int edits = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    size_t at = rng() % text.size();
    switch (rng() % 3) {
      case 0:
        text.erase(at, 1 + rng() % 4);
        break;
      case 1:
        text.insert(at, TokenSoup(rng, 1));
        break;
      default:
        text[at] = static_cast<char>(rng() & 0xFF);
    }
  }
  return text;
}

// The extremes every input class must survive.
std::string Extreme(std::mt19937& rng) {
  switch (rng() % 5) {
    case 0:
      return "PRINT \"" + std::string(100000, 'x') + "\"\n";
    case 1:
      return "A = " + std::string(10000, '(') + "1" + std::string(10000, ')') + "\nPRINT A\n";
    case 2: {
      std::string text;
      for (int line = 0; line < 2000; ++line) {
        text += "DATA 1";
        for (int i = 0; i < 50; ++i)
          text += ",2";
        text += '\n';
      }
      return text + "FOR I = 1 TO 200\nREAD A, B, C\nNEXT\nRESTORE\n";
    }
    case 3:
      return "REM" + RandomBytes(rng, 5000) + "\n" + std::string(5000, '\n') + "PRINT 1\n";
    default:
      return std::string(3000, 'A') + " = " + std::string(3000, '9') + "\n";
  }
}

std::string Generate(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0:
      return TokenSoup(rng, 5 + static_cast<int>(rng() % 200));
    case 1:
      return RandomBytes(rng, static_cast<int>(rng() % 600));
    case 2:
      return Extreme(rng);
    default:
      return Mutate(rng, kPrograms[rng() % (sizeof kPrograms / sizeof kPrograms[0])]);
  }
}

// Runs a bounded number of slices, answering INPUT and releasing pauses and sleeps.
void Drive(Interpreter& interp, FuzzView& view, std::mt19937& rng) {
  for (int slice = 0; slice < 300 && IsRunning(interp); ++slice) {
    if (view.inputing) {
      view.input = rng() % 2 ? TokenSoup(rng, static_cast<int>(rng() % 6)) : RandomBytes(rng, 20);
      view.input = view.input.substr(0, view.input.find('\0'));
      view.inputing = false;
    }
    interp.paused = false;
    interp.sleepUntil = 0;
    // Every other slice as the command line and the window run them: compiled commands carried on.
    if (slice % 2)
      RunUntilHostNeeded(interp, {.slices = 1, .codeStretch = 64});
    else
      RunSlice(interp);
  }
  if (IsRunning(interp)) BreakRun(interp);
}

void RunOne(const std::string& program, std::mt19937& rng) {
  Interpreter interp;
  FuzzView view;
  interp.view = &view;
  InitInterpreter(interp);
  try {
    ParseTextToCommands(interp, program);
    CommandsToText(interp);
    StartRun(interp);
    Drive(interp, view, rng);
    for (int i = 0; i < 4; ++i) {  // lines typed at the console afterwards
      std::string line = TokenSoup(rng, 1 + static_cast<int>(rng() % 8));
      line = line.substr(0, line.find('\n'));
      if (rng() % 2 == 0) line = kConsoleLines[rng() % (sizeof kConsoleLines / sizeof kConsoleLines[0])];
      if (view.inputing) {
        view.input = line;
        view.inputing = false;
      }
      ImmediateLine(interp, line);
      Drive(interp, view, rng);
    }
  } catch (const DaError&) {
    // Resource failures are reported by the host; they must not corrupt anything on the way.
  }
}

// One program as libFuzzer hands it over. What INPUT reads and what is typed at the console
// afterwards follow from the text, so a saved input replays the same way; the documents folder
// starts empty each time, so nothing one input wrote changes the next.
struct ScratchDocuments {
  ScratchDocuments() {
    char folder[] = "/tmp/brindle-fuzz-XXXXXX";
    if (!mkdtemp(folder)) abort();
    path = folder;
    DaFileSetDocumentsDir(folder);
  }
  ~ScratchDocuments() { std::filesystem::remove_all(path); }
  void Empty() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
  }
  std::string path;
};

[[maybe_unused]] void FuzzProgram(std::string_view text) {
  static ScratchDocuments documents;
  std::mt19937 rng(static_cast<unsigned>(std::hash<std::string_view>{}(text)));
  RunOne(std::string(text), rng);
  documents.Empty();
}

}  // namespace

#ifdef BRINDLE_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BRINDLE_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
#else
int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: fuzz_engine SEED COUNT DOCUMENTS_DIR\n");
    return 2;
  }
  unsigned seed = static_cast<unsigned>(strtoul(argv[1], nullptr, 10));
  int count = atoi(argv[2]);
  mkdir(argv[3], 0700);
  DaFileSetDocumentsDir(argv[3]);
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    std::string program = Generate(rng);
    RunOne(program, rng);
  }
  printf("fuzz_engine: %d inputs from seed %u\n", count, seed);
  return 0;
}
#endif
