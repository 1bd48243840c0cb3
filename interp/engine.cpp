// The engine: a run is driven in time slices of at most 32 commands or 0.125 s, and a slice stops
// early after any command that may need the screen to update.
#include "interp/engine.h"

#include <sys/time.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "dalib/da_log.h"
#include "interp/code_run.h"
#include "interp/dispatch_inline.h"
#include "interp/errors.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/null_view.h"
#include "interp/parser.h"
#include "interp/tokenizer.h"
#include "interp/variables.h"

namespace {

constexpr int kSliceCommands = 32;
constexpr double kSliceSeconds = 0.125;

// Statements after which a slice may go on with the next command (the statement list's last
// column); every other one ends it.
constexpr std::array<bool, kIdCount> MakePipelined() {
  std::array<bool, kIdCount> table{};
#define BRINDLE_PIPELINED_ROW(name, id, word, executor, pipelined) table[id] = pipelined;
  BRINDLE_STATEMENTS(BRINDLE_PIPELINED_ROW)
#undef BRINDLE_PIPELINED_ROW
  return table;
}
constexpr std::array<bool, kIdCount> kPipelined = MakePipelined();

constexpr bool IsPipelined(int32_t id) {
  return id >= 0 && id < kIdCount && kPipelined[static_cast<size_t>(id)];
}

// --trace: the line of a command about to run. Lines passed over unrun (labels, REM, ENDIF, empty
// lines) are left out.
[[gnu::noinline, gnu::cold]] void TraceCommand(const Command& command, int32_t index) {
  if (command.tokens.Empty() || command.id == kIdLabel || command.id == kIdRem || command.id == kIdEndif)
    return;
  DaLog("Trace: %d: %s", index + 1, command.text.c_str());
}

// The coarse clock is a memory read, and its few milliseconds of resolution are plenty against
// 0.125 s.
int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
constexpr int64_t kSliceNanos = static_cast<int64_t>(kSliceSeconds * 1e9);

void StopDevices(Interpreter& interp) {
  interp.face->Stop();
  CloseAllFiles(interp);
}

}  // namespace

double Now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

void InitInterpreter(Interpreter& interp) {
  static NullView nullView;
  static Shell nullShell;
  static SoundEngine nullSound;
  static FaceRecognizer nullFace;
  static PeerLink nullPeer;
  if (!interp.view) interp.view = &nullView;
  if (!interp.shell) interp.shell = &nullShell;
  if (!interp.sound) interp.sound = &nullSound;
  // No accelerometer stays null: the filter's tick then skips the reading (it runs every step).
  if (!interp.face) interp.face = &nullFace;
  if (!interp.peer) interp.peer = &nullPeer;
  interp.nextIndex = -1;
  interp.lastIndex = -1;
  interp.errorCode = 0;
  interp.drive = 'A';
  interp.pendingInput = interp.rawLoad = interp.paused = false;
  interp.files.listPaging = interp.files.dirPaging = false;
  interp.view->CancelBatch();
  interp.autosaveTime = 0;
  interp.dataLine = -1;
  interp.dataItem = 0;
  interp.view->UnlockOrientation();
  interp.startTime = Now();
}

bool IsRunning(const Interpreter& interp) {
  return interp.nextIndex != -1;
}

void StartRun(Interpreter& interp) {
  interp.nextIndex = 0;
  interp.current = nullptr;
  interp.pendingInput = false;
  interp.immediateInput = false;
  interp.forDepth = 0;
  interp.gosubDepth = 0;
  interp.errorCode = 0;
  ClearVariables(interp);
  interp.dataLine = -1;
  interp.dataItem = 0;
  interp.touchCount = interp.touchX1 = interp.touchY1 = interp.touchX2 = interp.touchY2 = 0;
  interp.view->ResetTouches();
  interp.paused = false;
  interp.sleepUntil = 0;
  interp.dataMode = false;
  interp.rawLoad = false;
  interp.files.listPaging = interp.files.dirPaging = false;
  interp.view->CancelBatch();
  interp.gfx.readPixelR = interp.gfx.readPixelG = interp.gfx.readPixelB = 0;
  interp.startTime = Now();
  interp.sound->StopAllMusic();
  StopDevices(interp);
  ReleaseAllSprites(interp);
  ScanLabels(interp);
  interp.view->ClearTTY();
  interp.view->ClearGfx();
  interp.view->UnlockOrientation();
}

namespace {

// The browser's engine compiles a hot function again, optimized, on a thread of its own, in time
// that grows faster than the function: the run loop, which holds the next command's step twice,
// keeps one out-of-line copy there.
#ifdef __EMSCRIPTEN__
#define BRINDLE_STEP_INLINE [[gnu::noinline]]
#else
#define BRINDLE_STEP_INLINE [[gnu::always_inline]] inline
#endif

// Runs the program from its next command: the commands that have code, then, when the code stops
// at one that needs its executor (declined), that one by its executor; budget: how many the code
// may run. Returns how many the code ran; 0 when an executor ran one or the run cannot go on.
// Labels, REM and ENDIF are passed over, uncounted. declined: the code has just stopped at the
// next command, so it goes to its executor at once.
template <bool kTrace>
BRINDLE_STEP_INLINE int ExecuteNext(Interpreter& interp, int budget, bool declined = false) {
  for (;;) {
    // One unsigned test catches both ends: past the last command the run ends; below the first
    // (a RETURN to a GOSUB typed at the console pops -1) it stops there.
    if (static_cast<uint32_t>(interp.nextIndex) >= static_cast<uint32_t>(interp.commands.Count())) {
      if (interp.nextIndex < 0) return 0;
      interp.lastIndex = -1;
      EndRun(interp);
      return 0;
    }
    // A pending INPUT is completed by the executor's path first.
    if (!declined && !interp.pendingInput) {
      if constexpr (kTrace) interp.tracedIndex = -1;
      int ran = interp.accel || interp.accelFilter.calibrating ? RunCode<true, kTrace>(interp, budget)
                                                               : RunCode<false, kTrace>(interp, budget);
      if (ran > 0) return ran;
      if (static_cast<uint32_t>(interp.nextIndex) >= static_cast<uint32_t>(interp.commands.Count())) continue;
    }
    declined = false;
    interp.lastIndex = interp.nextIndex;
    int32_t index = interp.nextIndex++;
    Command& command = interp.commands[index];
    // Every program command is logged once, by the code or here.
    if constexpr (kTrace) {
      if (interp.tracedIndex != index) TraceCommand(command, index);
      interp.tracedIndex = -1;
    }
    bool completesInput = interp.pendingInput;
    if (DispatchInline(interp, command) == 0) return 0;
    // Passed over, changing nothing the checks before the command read, unless it completed an
    // INPUT first (which may have asked again or stopped the run).
    if (completesInput &&
        (interp.paused || interp.view->IsInputing() || interp.peerWait || interp.nextIndex < 0))
      return 0;
  }
}

[[gnu::always_inline]] inline void TickAccelInline(Interpreter& interp) {
  // Without a sensor the filter only changes while calibrating: skip the tick otherwise.
  if (interp.accel || interp.accelFilter.calibrating) TickAccel(interp.accelFilter, interp.accel);
}

// A host's timer fires every 1/600 s, and each firing is a step that ticks the accelerometer filter
// before it looks at SLEEP; a host may instead wait a sleep out without slices. The firings that
// passed since the last are ticked here (the step ticks once itself), at most kMaxSleepTicks at a
// time: by then a calibration round, the decay and the shake window have run their course.
constexpr double kTimerPeriod = 1.0 / 600;
constexpr int64_t kMaxSleepTicks = 1200;

void TickAccelWhileAsleep(Interpreter& interp, double now) {
  double firings = (now - interp.sleepTickedAt) / kTimerPeriod;
  if (firings < 2) return;
  int64_t owed = static_cast<int64_t>(firings);
  interp.sleepTickedAt += static_cast<double>(owed) * kTimerPeriod;
  if (!interp.accel && !interp.accelFilter.calibrating) return;
  for (int64_t i = std::min(owed, kMaxSleepTicks) - 1; i > 0; --i)
    TickAccel(interp.accelFilter, interp.accel);
}

// Step, inlined into the run loop: its checks are per command, its call need not be. Returns how
// many commands the code ran (ExecuteNext).
template <bool kTrace>
[[gnu::always_inline]] inline int StepInline(Interpreter& interp, int budget) {
  TickAccelInline(interp);
  if (!IsRunning(interp)) {
    if (interp.autosaveTime == 0) {
      interp.autosaveTime = Now();
    } else if (Now() > interp.autosaveTime + 120) {
      interp.shell->SaveCodeAndSettings();
      interp.autosaveTime = Now();
    }
  }
  if (!interp.shell->OutputVisible()) return 0;
  if (interp.sleepUntil != 0) {
    double now = Now();
    TickAccelWhileAsleep(interp, now);
    if (now < interp.sleepUntil) return 0;
    interp.sleepUntil = 0;
  }
  if (interp.errorCode != 0) return 0;
  if (interp.paused || interp.view->IsInputing()) return 0;
  if ((interp.peerWait || interp.peer->NeedsEngine()) && !PeerWaitOver(interp)) return 0;
  if (interp.nextIndex < 0) return 0;
  return ExecuteNext<kTrace>(interp, budget);
}

// The slice's clock: read after each command its executor ran, never after a compiled command. Compiled
// commands finish in a bounded, short time, so a slice of compiled commands alone needs no clock; the first
// executor command starts the clock, and the slice ends once 0.125 s have passed since.
//
// In the browser build each read is a call out of the module, dear beside a short command such
// as PRINT: there the clock is read at every kCommandsPerRead-th executor command only, so a
// slice may outrun 0.125 s by that many commands less one.
struct SliceClock {
  int64_t deadline = 0;  // 0 until the clock starts
#ifdef __EMSCRIPTEN__
  static constexpr int kCommandsPerRead = 8;
  int unread = 0;  // executor commands since the last read
#endif
};

bool SliceTimedOut(int n, SliceClock& clock) {
#ifdef __EMSCRIPTEN__
  if (++clock.unread < SliceClock::kCommandsPerRead) return false;
  clock.unread = 0;
#endif
  int64_t now = MonotonicNanos();
  if (clock.deadline == 0) {
    clock.deadline = now + kSliceNanos;
    return false;
  }
  if (now <= clock.deadline) return false;
  DaLog("Code.Tick: pipeline timeout break after %d executed commands.", n);
  return true;
}

// True when the slice ended because its budget ran out inside a run of the code.
template <bool kTrace>
bool RunSliceLoop(Interpreter& interp) {
  SliceClock clock;
  for (int n = 0; n < kSliceCommands;) {
    // The previous command's id, read before the step: a command may replace the program list.
    int32_t previousId = interp.current ? interp.current->id : -1;
    // After a statement that is not pipelined the slice runs one more command and ends.
    bool goesOn = previousId >= 0 && IsPipelined(previousId);
    // A run that ended after a pipelined statement has nothing left to step.
    if (goesOn && interp.nextIndex < 0) return false;
    int first = n;
    int ran = StepInline<kTrace>(interp, goesOn ? kSliceCommands - n : 1);
    if (!interp.current) return false;
    if (ran == 0 && SliceTimedOut(n++, clock)) return false;
    if (!goesOn) {
      DaLog("Code.Tick: pipeline break after %d executed commands.", first);
      return false;
    }
    // The code changes nothing the step's checks read (the host, the view, pauses, sleeps,
    // errors): the command it stopped at goes to its executor with none of those checks.
    while (ran > 0) {
      n += ran;
      if (n >= kSliceCommands) return true;
      ran = ExecuteNext<kTrace>(interp, kSliceCommands - n, true);
      if (ran == 0 && (!interp.current || SliceTimedOut(n++, clock))) return false;
    }
  }
  return false;
}

}  // namespace

bool RunSliceInCode(Interpreter& interp) {
  if (IsListing(interp)) {
    if (!interp.paused) ContinueListing(interp);
    return false;
  }
  if (!IsRunning(interp) || !interp.current) return false;
  return interp.trace ? RunSliceLoop<true>(interp) : RunSliceLoop<false>(interp);
}

void RunSlice(Interpreter& interp) {
  RunSliceInCode(interp);
}

bool ContinueCode(Interpreter& interp, int budget) {
  // A traced run goes slice by slice: a command handed to its executor at the end of a stretch
  // would be entered, and logged, again by the next slice.
  if (interp.trace) return false;
  TickAccelInline(interp);
  int n = interp.accel || interp.accelFilter.calibrating ? RunCode<true, false>(interp, budget)
                                                         : RunCode<false, false>(interp, budget);
  return n == budget;
}

void Step(Interpreter& interp) {
  if (interp.trace)
    StepInline<true>(interp, 1);
  else
    StepInline<false>(interp, 1);
}

void EndRun(Interpreter& interp) {
  // A run that ends inside BEGINDRAW shows what it drew.
  interp.view->EndBatch();
  interp.peerWait = false;
  if (!IsRunning(interp)) return;
  interp.nextIndex = -1;
  StopDevices(interp);
  if (interp.errorCode == 0) interp.view->Print("OK\n");
  interp.view->UnlockOrientation();
  interp.view->SetNeedsDisplay();
}

void BreakRun(Interpreter& interp) {
  interp.view->EndBatch();
  interp.sound->StopAllMusic();
  if (IsListing(interp)) EndListing(interp);
  interp.view->AbortInput(false);
  // An INPUT cut short by the break has no line to complete.
  interp.pendingInput = false;
  interp.immediateInput = false;
  // Nor is a wait for the peer or a SLEEP's time owed any more, in a run or after a typed line.
  interp.peerWait = false;
  interp.sleepUntil = 0;
  interp.immediateReadsPeer = false;
  interp.view->Print("\nBREAK\n");
  if (!IsRunning(interp)) return;
  CommitDataFiles(interp);
  int32_t i = interp.nextIndex;
  if (i > 0 && i < interp.commands.Count()) {
    int32_t id = interp.commands[i - 1].id;
    if (id == kIdInput || id == kIdSleep) --i;
  }
  if (i < 0) i = 0;
  interp.nextIndex = -1;
  interp.shell->DisplayBreakMessage(i);
}
