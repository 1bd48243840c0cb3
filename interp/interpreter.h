#pragma once
// The Interpreter record: the program, the run state, the control stacks, the current token and
// the state of every statement family. One instance lives for the whole process.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "dalib/da_array.h"
#include "interp/accel.h"
#include "interp/blocks.h"
#include "interp/command.h"
#include "interp/devices.h"
#include "interp/expr_cache.h"
#include "interp/file_state.h"
#include "interp/graphics_state.h"
#include "interp/shell.h"
#include "interp/sound_engine.h"
#include "interp/token.h"
#include "interp/value.h"
#include "interp/view.h"

struct ForFrame {
  uint32_t varKey = 0;  // the loop variable's hash key
  int32_t returnIndex = 0;
  double limit = 0;  // rounded to single precision, as the loop compares
  double step = 1;   // rounded to single precision too
  // The loop variable as compiled code found it (null from the executor), while the variables are of
  // that generation: NEXT need not look it up.
  Value* var = nullptr;
  uint64_t returnOffset = 0;  // returnIndex as the run loop finds a command: its byte offset
  uint32_t generation = 0;
  // The step's sign (1, -1, or 0 for a step of 0 or NaN) and the limit times it, so that the
  // end test is one comparison whatever the direction (multiplying by 1 or -1 is exact).
  double direction = 0;
  double directedLimit = 0;
};

constexpr int kMaxFor = 8;
constexpr int kGosubSlots = 1024;

struct Interpreter {
  // Program (parser)
  DaArray<Command> commands{8};
  DaArray<Label> labels{8};
  // Tokens in the program list, held to kMaxProgramTokens as a program is parsed or loaded.
  int64_t programTokens = 0;
  // HashName of a label's name -> its first position in labels, so GOTO does not scan the table.
  std::unordered_map<uint32_t, int32_t> labelIndex;
  char drive = 'A';
  bool rawLoad = false;
  // Counts changes of the program list, its levels and labels: compiled commands of an older one are
  // decoded again (their jump targets may have moved).
  uint32_t programGeneration = 1;
  // The block partners of this version of the program (a cache the block scans fill).
  mutable BlockIndex blocks;
  // False: every statement runs by its executor (the tests compare the two ways).
  bool compileCode = true;
  // False: every expression is walked from its tokens (the tests compare the two ways).
  bool compileExpressions = true;

  // The epoch (CodeEpoch) of the run loop's kinds in the commands (Command::code).
  uint64_t codeEpoch = 0;

  // Variables, and the compiled forms of the expressions that read them
  Variables variables;
  ExprCache exprCache;

  // Run state (engine)
  Command* current = nullptr;
  int32_t nextIndex = -1;  // -1: no program running
  int32_t lastIndex = -1;  // resume point of GO and STEP
  ForFrame forStack[kMaxFor];
  int32_t forDepth = 0;
  int32_t gosubStack[kGosubSlots] = {};
  int32_t gosubDepth = 0;

  // Current token (tokenizer)
  // NextToken points tokenText at the token's own text (never copied on the hot path); at the end
  // of the statement it points at "" while type and ids keep their last values.
  char lineBuffer[256] = {};
  const char* tokenText = "";
  const Token* token = nullptr;  // the token NextToken delivered last (its number is converted)
  uint32_t tokenHash = 0;
  int32_t tokenIndex = 0;
  int32_t tokenType = 0;
  int32_t keywordId = 0;
  int32_t functionId = 0;
  bool dataMode = false;

  // Errors
  int32_t errorIndex = -1;
  int32_t errorCode = 0;
  uint32_t raisedCount = 0;  // errors reported so far: tells a reported error from a silent signal

  // Console statements
  char restText[256] = {};
  bool pendingInput = false;
  int32_t dataLine = -1;
  int32_t dataItem = 0;
  bool paused = false;
  double sleepUntil = 0;
  double sleepTickedAt = 0;  // while SLEEP waits: the time the filter's ticks have reached
  double startTime = 0;

  // Touch state (written by the view)
  int32_t touchCount = 0, touchX1 = 0, touchY1 = 0, touchX2 = 0, touchY2 = 0;

  double autosaveTime = 0;
  bool peerWait = false;

  // Immediate mode: the record of the last line typed at the console (stable while current may
  // point at it), and whether it was an INPUT still waiting for its line.
  Command immediate;
  bool immediateInput = false;
  // An INPUT # from the peer link typed at the console, waiting for a message.
  bool immediateReadsPeer = false;
  // A statement built at run time (INPUT's and READ's assignments), reused to save allocations.
  Command scratch;
  int32_t scratchDepth = 0;
  // A string assignment's result while it is built (it may read its own target).
  std::string textScratch;

  AccelFilter accelFilter;  // AccelX/Y/Z; ticked once per execution step

  FileState files;
  GraphicsState gfx;

  // --trace: each executed command's line goes to the log; the run loop's code logged the command
  // at this index last (its executor need not log it again).
  bool trace = false;
  int32_t tracedIndex = -1;

  // The engine's side of the view (engine_host.cpp), and the tilt a host feeds with SetTilt.
  std::unique_ptr<ViewListener> viewListener;
  std::unique_ptr<AccelSource> fedTilt;

  // Seams: the output view, the host and the devices. Null objects until the host sets real ones.
  View* view = nullptr;
  Shell* shell = nullptr;
  SoundEngine* sound = nullptr;
  AccelSource* accel = nullptr;
  FaceRecognizer* face = nullptr;
  PeerLink* peer = nullptr;
};

// The rules the executors and the compiled commands share, each written once.

// FOR's limit and step are kept in single precision, so FOR X = 0.7 TO 0.7 runs zero times. The
// float goes through memory: GCC 12's -O2 vectorizer, pairing the limit's and the step's round
// trips, dropped both conversions in the compiled commands' copy of FOR.
inline double ForSingle(double value) {
  volatile float single = static_cast<float>(value);
  return single;
}

// Fills the frame of a loop that starts, in place: the limit and step rounded as above. (A frame
// built aside and copied in whole is copied in pieces wider than the stores that built it, which
// the processor cannot forward: a stall at every FOR.)
inline void SetForFrame(ForFrame& frame, uint32_t varKey, double limit, double step, int32_t returnIndex,
                        Value* var = nullptr, uint32_t generation = 0) {
  frame.varKey = varKey;
  frame.returnIndex = returnIndex;
  frame.limit = ForSingle(limit);
  frame.step = ForSingle(step);
  frame.var = var;
  frame.returnOffset = static_cast<uint64_t>(static_cast<uint32_t>(returnIndex)) * sizeof(Command);
  frame.generation = generation;
  frame.direction = frame.step > 0 ? 1.0 : frame.step < 0 ? -1.0 : 0.0;
  frame.directedLimit = frame.limit * frame.direction;
}

// The variables start a new generation (a scalar became an array, or all were cleared): compiled
// code compiles again, and no FOR frame keeps its loop variable's address.
inline void StartVariableGeneration(Interpreter& in) {
  ++in.variables.generation;
  for (ForFrame& frame : in.forStack)
    frame.var = nullptr;
}

// A loop is over when its variable stands past the limit in the step's direction (a step of 0
// never ends it: 0 > 0, or NaN from an infinite side, is false). FOR tests the start, NEXT each
// new value.
inline bool ForEnded(const ForFrame& frame, double value) {
  return value * frame.direction > frame.directedLimit;
}

// GOSUB: remembers the command after it (next); false when the stack is full (the last slot
// stays free).
inline bool PushGosub(Interpreter& interp, int32_t next) {
  if (interp.gosubDepth >= kGosubSlots - 1) return false;
  interp.gosubStack[interp.gosubDepth++] = next;
  return true;
}

// RETURN: sets next to the command after the last GOSUB; false without one.
inline bool PopGosub(Interpreter& interp, int32_t& next) {
  if (interp.gosubDepth == 0) return false;
  next = interp.gosubStack[--interp.gosubDepth];
  return true;
}
