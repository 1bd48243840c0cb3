#pragma once
// The engine as every host sees it: the command line, the desktop window and the tests drive the
// same small surface, and none of them includes the interpreter record.
//
// A host creates one engine with its seams, gives it program text, starts a run and then calls
// RunUntilHostNeeded, which says what the engine waits for (an input line, a touch for PAUSE, the
// wake-up time of SLEEP, the peer) or that the host's budget is spent; the host serves that and
// repaints.
//
// Everything here runs on the interpreter thread (the GUI thread in the window, the main thread on
// the command line). Other threads reach the engine only through the main queue.
//
// The view reports to the engine by itself: CreateEngine makes the engine the view's listener, so
// a line committed in the view's input field, a tap that leaves the field and the fingers on the
// view arrive without the host's help. The host hands over only what the view cannot see.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AccelSource;
class FaceRecognizer;
class PeerLink;
class Shell;
class SoundEngine;
class StorageHost;
class View;

// The engine record. Hosts hold it by reference and never see its fields; the interpreter's own
// files know it by its record's name, Interpreter.
struct Interpreter;
using Engine = Interpreter;

// What the engine talks to. A seam left null gets a null object (shows nothing, reads 0, plays
// nothing); accel stays null (no sensor: tilt reads 0 unless SetTilt feeds it). The seams must
// outlive the engine.
struct EngineSeams {
  View* view = nullptr;            // the output view; the engine becomes its listener
  Shell* shell = nullptr;          // errors, breaks, visibility, autosave
  StorageHost* storage = nullptr;  // the program store, the editor, clipboard, mail, printing
  SoundEngine* sound = nullptr;
  AccelSource* accel = nullptr;
  FaceRecognizer* face = nullptr;
  PeerLink* peer = nullptr;
};

struct EngineDeleter {
  void operator()(Engine* engine) const;
};
using EnginePtr = std::unique_ptr<Engine, EngineDeleter>;

// RND's generator (the C library's rand()) is seeded once here: with seed, or with the clock's
// whole seconds without one.
EnginePtr CreateEngine(const EngineSeams& seams, std::optional<unsigned> seed = std::nullopt);

// The program list. SetProgramText replaces it with one command per line of text (ignored while a
// program runs); GetProgramText gives it back as the editor shows it, indented by block level.
//
// A program holds at most kMaxProgramLines lines and kMaxProgramTokens tokens (names, numbers,
// strings, signs), so that the largest one stays well under a gigabyte in memory, running. For a
// text that holds more, SetProgramText leaves the program empty and returns false (the host says
// so with kProgramTooLarge); AddProgramLine throws DaError(12), "Out of memory".
constexpr int32_t kMaxProgramLines = 1000000;
constexpr int64_t kMaxProgramTokens = 4000000;
inline constexpr const char* kProgramTooLarge = "a program holds at most 1000000 lines and 4000000 tokens";
bool SetProgramText(Engine& engine, std::string_view text);
std::string GetProgramText(Engine& engine);
int32_t ProgramLineCount(const Engine& engine);
const std::string& ProgramLine(const Engine& engine, int32_t index);  // the command's own text
int32_t ProgramLineLevel(const Engine& engine, int32_t index);        // its block depth

// Runs. StartRun begins the program from its first line (clearing variables, screen and music);
// RunSlice does a bounded piece of work (at most 32 commands or 0.125 s, less after a command
// that changes the screen) and returns; BreakRun is the user's break (prints BREAK, tells the
// shell); EndRun ends a run as END does.
void StartRun(Engine& engine);
void RunSlice(Engine& engine);
void BreakRun(Engine& engine);
void EndRun(Engine& engine);

// What a host must do before the engine can go on: the answer of RunUntilHostNeeded.
enum class HostNeed : uint8_t {
  kEnded,    // nothing runs, lists or waits: the run or listing is over
  kInput,    // the program's input field is open: CommitLine (or BreakRun) lets it go on
  kPause,    // PAUSE waits for a touch: SetTouches or ReleasePause
  kSleep,    // SLEEP waits: call again at SleepUntil
  kPeer,     // a statement waits for the peer link: call again once the link stirs or soon
  kListing,  // a page of LIST or DIR waits for a touch, as kPause
  kStalled,  // a run with no command to go on with: nothing happens until a break ends it
  kBudget,   // the host's budget is spent: repaint, look at its own state, call again
};
// How much one call may run. At least one slice runs when nothing waits.
struct RunBudget {
  int slices = 1;                           // at most this many slices
  double seconds = 0;                       // when above 0, no slice starts once this much time has passed
  const std::atomic<bool>* stop = nullptr;  // no slice starts once this is raised
  // A slice that ends inside a run of compiled commands goes on by compiled commands alone in stretches of
  // this many commands (0: none): one stretch per slice, or stretch after stretch until stop is raised.
  int codeStretch = 0;
};
// Runs slices until the host is needed and says why. Called when nothing waits it runs at least
// one slice; called while something waits it runs none and says what. A host's whole loop:
//
//   switch (RunUntilHostNeeded(e, budget)) { case HostNeed::kInput: ...; case HostNeed::kSleep: ... }
HostNeed RunUntilHostNeeded(Engine& engine, const RunBudget& budget);

// Input from the host. CommitLine closes the view's open input field with this text as if
// Return was pressed in it; with no field open (a test's view shows none) the line goes straight
// to the engine. ReleasePause ends a PAUSE (the command line's stand-in for a touch). SetTouches
// sets the fingers a program reads (0..2, whole points); a touch also releases a PAUSE. SetTilt
// feeds the tilt sensor's reading in g, for hosts whose sensor is not an AccelSource.
void CommitLine(Engine& engine, std::string_view text);
void ReleasePause(Engine& engine);
void SetTouches(Engine& engine, int count, int x1, int y1, int x2, int y2);
void SetTilt(Engine& engine, float x, float y, float z);
// The editor's Recalibrate: the tilt sensor's present reading reads as zero from now on.
void RecalibrateTilt(Engine& engine);

// State, for a host's own display (RunUntilHostNeeded already answers what to wait for).
bool IsRunning(const Engine& engine);          // a program runs (it may be waiting)
bool IsListing(const Engine& engine);          // LIST or DIR shows pages
bool IsPaused(const Engine& engine);           // PAUSE, or a listing page, waits for a touch
bool IsWaitingForInput(const Engine& engine);  // the view's input field is open
// An INPUT typed at the console waits for its line: the next committed line is its answer, not a
// command (a line editor keeps it out of its history).
bool IsAnsweringImmediateInput(const Engine& engine);
bool IsSleeping(const Engine& engine);    // SLEEP waits; SleepUntil says until when
double SleepUntil(const Engine& engine);  // wall-clock seconds (see Now), 0 when not sleeping
// Running, listing or paused, or a line typed at the console waits (IsConsoleLineWaiting).
bool EngineBusy(const Engine& engine);
// A run with no command to go on with (its program list was replaced under it): RunSlice does
// nothing until a break ends it, so the host should wait rather than spin.
bool IsStalled(const Engine& engine);

// A statement waits for the peer link (its picker, or the link's connect or cancel), in a program
// or typed at the console: the host polls the engine now and then instead of spinning.
bool IsWaitingForPeer(const Engine& engine);
// A line typed at the console waits as in a program (OPEN "wifi" for the peer picker, INPUT #
// from the link for a message, SLEEP for its time): the host drives RunUntilHostNeeded, which
// says kPeer or kSleep, and opens no prompt until the wait is over (and the line's OK out). A
// break ends the wait: the host opens its prompt after BreakRun.
bool IsConsoleLineWaiting(const Engine& engine);

// --trace: every command the engine executes is written to the log, with its line number.
void SetTrace(Engine& engine, bool on);
// --walk: every statement runs by its executor reading its tokens, every expression by the token
// walk; no decoded or compiled form is made. The output must not differ (the tests run both ways).
void SetWalk(Engine& engine, bool on);

// For the program store (a StorageHost receives the engine in its calls): replace the program by
// stored lines. BeginProgramLoad stops a run and says whether lines are kept raw (LIST and EMAIL
// of a named program load it unchanged); AddProgramLine appends one; EndProgramLoad capitalizes
// and indents what was loaded.
bool BeginProgramLoad(Engine& engine);
void AddProgramLine(Engine& engine, std::string text);
void EndProgramLoad(Engine& engine);
// Destroys every command and resets what belongs to the program (sprites, sound, orientation).
void ClearProgram(Engine& engine);
// The window's Paste: the PASTE command as if typed at the prompt, without echo. It replaces the
// program by the clipboard's text (a running program gets "Immediate mode only").
void PasteProgram(Engine& engine);

// The words of the language as the tokenizer matches them (statement keywords with their aliases;
// function and system variable names), for editors and help pages.
std::vector<std::string> KeywordNames();
std::vector<std::string> FunctionNames();

// Wall-clock time in seconds since 1970.
double Now();
