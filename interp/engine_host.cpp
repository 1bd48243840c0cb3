// The engine's host surface (engine_host.h) over the interpreter record, and the listener through
// which the view reports to it.
#include "interp/engine_host.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "dalib/da_error.h"
#include "interp/builtins.h"
#include "interp/engine.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/statements.h"
#include "interp/tokenizer.h"

namespace {

// The engine's side of the view: the view tells what happened, this decides what follows.
class EngineViewListener final : public ViewListener {
 public:
  explicit EngineViewListener(Interpreter& interp) : interp_(interp) {}
  void LineCommitted(std::string_view line) override {
    // A program's INPUT is completed by the run loop once it sees the field closed; everything
    // else (an immediate INPUT's answer, a command, a numbered line) is immediate mode.
    if (!IsRunning(interp_)) ImmediateLine(interp_, line);
  }
  void InputAbandoned() override {
    interp_.immediateInput = false;  // an INPUT typed in immediate mode is abandoned
  }
  void TouchesChanged(int count, int x1, int y1, int x2, int y2) override {
    SetTouches(interp_, count, x1, y1, x2, y2);
  }
  bool ProgramRuns() const override { return IsRunning(interp_); }
  // A line typed at the console that waits holds the prompt as a run would: a tap opens none.
  bool ProgramTakesTouches() const override {
    return IsRunning(interp_) || interp_.paused || ImmediateLineWaits(interp_);
  }

 private:
  Interpreter& interp_;
};

// Tilt fed by the host (SetTilt) for hosts without an AccelSource of their own.
class FedTilt final : public AccelSource {
 public:
  bool Read(float& x, float& y, float& z) override {
    x = x_, y = y_, z = z_;
    return true;
  }
  void Set(float x, float y, float z) { x_ = x, y_ = y, z_ = z; }

 private:
  float x_ = 0, y_ = 0, z_ = 0;
};

}  // namespace

void EngineDeleter::operator()(Engine* engine) const {
  if (engine->view) engine->view->SetListener(nullptr);
  delete engine;
}

EnginePtr CreateEngine(const EngineSeams& seams, std::optional<unsigned> seed) {
  EnginePtr engine(new Interpreter);
  Interpreter& interp = *engine;
  interp.view = seams.view;
  interp.shell = seams.shell;
  interp.files.host = seams.storage;
  interp.sound = seams.sound;
  interp.accel = seams.accel;
  interp.face = seams.face;
  interp.peer = seams.peer;
  InitInterpreter(interp);
  interp.viewListener = std::make_unique<EngineViewListener>(interp);
  interp.view->SetListener(interp.viewListener.get());
  srand(seed ? *seed : static_cast<unsigned>(time(nullptr)));
  return engine;
}

bool SetProgramText(Engine& engine, std::string_view text) {
  return ParseTextToCommands(engine, text);
}

std::string GetProgramText(Engine& engine) {
  return CommandsToText(engine);
}

int32_t ProgramLineCount(const Engine& engine) {
  return engine.commands.Count();
}

const std::string& ProgramLine(const Engine& engine, int32_t index) {
  return engine.commands[index].text;
}

int32_t ProgramLineLevel(const Engine& engine, int32_t index) {
  return engine.commands[index].level;
}

void CommitLine(Engine& engine, std::string_view text) {
  if (engine.view->IsInputing())
    engine.view->CommitInput(text);  // the view reports the line back (LineCommitted)
  else
    engine.viewListener->LineCommitted(text);  // a view without an input field
}

void ReleasePause(Engine& engine) {
  engine.paused = false;
}

void SetTouches(Engine& engine, int count, int x1, int y1, int x2, int y2) {
  engine.touchCount = count;
  engine.touchX1 = x1, engine.touchY1 = y1;
  engine.touchX2 = x2, engine.touchY2 = y2;
  if (count > 0) engine.paused = false;  // a touch releases PAUSE
}

void SetTilt(Engine& engine, float x, float y, float z) {
  if (!engine.fedTilt) engine.fedTilt = std::make_unique<FedTilt>();
  static_cast<FedTilt&>(*engine.fedTilt).Set(x, y, z);
  engine.accel = engine.fedTilt.get();
}

void RecalibrateTilt(Engine& engine) {
  RefreshAccel(engine.accelFilter, engine.accel);
  TakeReference(engine.accelFilter, nullptr);
}

bool IsListing(const Engine& engine) {
  return engine.files.listPaging || engine.files.dirPaging;
}

bool IsPaused(const Engine& engine) {
  return engine.paused;
}

bool IsWaitingForInput(const Engine& engine) {
  return engine.view->IsInputing();
}

bool IsAnsweringImmediateInput(const Engine& engine) {
  return engine.immediateInput;
}

bool IsSleeping(const Engine& engine) {
  return engine.sleepUntil != 0 && Now() < engine.sleepUntil;
}

double SleepUntil(const Engine& engine) {
  return engine.sleepUntil;
}

namespace {

// What the engine waits for before it can go on; false when it waits for nothing. With afterSlice,
// also a statement that waits on the peer link (before a slice it gets its chance to look).
bool HostNeeded(const Engine& engine, bool afterSlice, HostNeed& need) {
  if (!EngineBusy(engine)) {
    need = HostNeed::kEnded;
  } else if (engine.nextIndex != -1 && engine.view->IsInputing()) {
    need = HostNeed::kInput;
  } else if (engine.paused) {
    need = IsListing(engine) ? HostNeed::kListing : HostNeed::kPause;
  } else if (IsSleeping(engine)) {
    need = HostNeed::kSleep;
  } else if (IsStalled(engine) && !IsListing(engine)) {
    need = HostNeed::kStalled;
  } else if (afterSlice && (engine.peerWait || engine.peer->ProgramWaits())) {
    need = HostNeed::kPeer;
  } else {
    return false;
  }
  return true;
}

bool StopRaised(const RunBudget& budget) {
  return budget.stop && budget.stop->load(std::memory_order_relaxed);
}

}  // namespace

HostNeed RunUntilHostNeeded(Engine& engine, const RunBudget& budget) {
  // A line typed at the console waits (for the peer picker, or a SLEEP): no slice, one pass of it.
  if (ImmediateLineWaits(engine)) {
    if (ImmediateWaitOver(engine)) return HostNeed::kEnded;
    return engine.peerWait || engine.immediateReadsPeer ? HostNeed::kPeer : HostNeed::kSleep;
  }
  HostNeed need;
  if (HostNeeded(engine, false, need)) return need;
  // The clock only for a budget in seconds: in the browser build a read is a call out of the module.
  auto start =
      budget.seconds > 0 ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  for (int slice = 0;;) {
    if (RunSliceInCode(engine) && budget.codeStretch > 0) {
      // Compiled commands change nothing the checks between slices or a slice's first step read.
      if (!budget.stop)
        ContinueCode(engine, budget.codeStretch);
      else
        while (!StopRaised(budget) && ContinueCode(engine, budget.codeStretch)) {
        }
    }
    if (HostNeeded(engine, true, need)) return need;
    // An error pending or the peer with news: the next slice would do nothing; the host goes on.
    if (++slice >= budget.slices || StopRaised(budget) || engine.errorCode != 0 || engine.peer->NeedsEngine())
      return HostNeed::kBudget;
    if (budget.seconds > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budget.seconds)
      return HostNeed::kBudget;
  }
}

// The host asks these between slices: they read the record directly rather than through
// IsRunning (engine.cpp), so that the questions cost the host next to nothing.
bool EngineBusy(const Engine& engine) {
  return engine.nextIndex != -1 || engine.files.listPaging || engine.files.dirPaging || engine.paused ||
         ImmediateLineWaits(engine);
}

bool IsStalled(const Engine& engine) {
  return engine.nextIndex != -1 && !engine.current;
}

bool IsWaitingForPeer(const Engine& engine) {
  return engine.peerWait && (engine.nextIndex != -1 || ImmediateLineWaits(engine));
}

bool IsConsoleLineWaiting(const Engine& engine) {
  return ImmediateLineWaits(engine);
}

std::vector<std::string> KeywordNames() {
  std::vector<std::string> names;
  auto add = [&names](const char* word) {
    if (word) names.emplace_back(word);
  };
#define BRINDLE_KEYWORD_NAME(name, id, word, executor, pipelined) add(word);
  BRINDLE_STATEMENTS(BRINDLE_KEYWORD_NAME)
#undef BRINDLE_KEYWORD_NAME
#define BRINDLE_ALIAS_NAME(name, word) add(word);
  BRINDLE_STATEMENT_ALIASES(BRINDLE_ALIAS_NAME)
#undef BRINDLE_ALIAS_NAME
  return names;
}

std::vector<std::string> FunctionNames() {
  std::vector<std::string> names;
  for (const NameRow* row = kFunctionTable; row->text[0]; ++row)
    names.emplace_back(row->text);
  return names;
}

void SetTrace(Engine& engine, bool on) {
  engine.trace = on;
}

void SetWalk(Engine& engine, bool on) {
  engine.compileCode = !on;
  engine.compileExpressions = !on;
  ++engine.programGeneration;  // commands compiled before are compiled again (to none)
}

bool BeginProgramLoad(Engine& engine) {
  engine.nextIndex = -1;
  engine.lastIndex = -1;
  return engine.rawLoad;
}

void AddProgramLine(Engine& engine, std::string text) {
  Command command;
  command.text = std::move(text);
  if (!engine.rawLoad) Tokenize(engine, command);
  if (!ProgramHasRoomFor(engine, command)) throw DaError(12);
  command.tokens.ShrinkToFit();
  engine.programTokens += command.tokens.Count();
  engine.commands.Append(std::move(command));
}

void EndProgramLoad(Engine& engine) {
  Rebuild(engine);  // capitalizes and sets levels; nothing in raw mode
}
