#pragma once
// The window's one way into the engine. Everything the window asks of the interpreter goes
// through here, so the panels never see the interpreter record: create it with its seams, hand it
// program text, start, slice, break and end a run, and ask what it is waiting for.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interp/devices.h"
#include "interp/engine_host.h"
#include "interp/view.h"

class Shell;
class StorageHost;
class SoundEngine;

class EngineLink {
 public:
  EngineLink();
  ~EngineLink();
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  // Creates the engine with its seams (it becomes the view's listener); call once, after the
  // view exists and before anything else. The devices are the machine's: its accelerometer when
  // it has one, its first camera (or the pictures BRINDLE_CAMERA names, as --camera does), and the
  // peer link given here (null: programs that open "wifi" connect to nothing).
  void Attach(View* view, Shell* shell, StorageHost* store, bool sound,
              std::unique_ptr<PeerLink> peer = nullptr);
  // Destroys the engine, then the sound engine; call before the view goes.
  void Detach();

  // The program: editor text in (one command per line), canonical text out.
  bool SetProgramText(std::string_view text);  // false: over the bounds, the program left empty
  std::string ProgramText();
  int CommandCount() const;
  void ClearProgram();
  void ResetTerminalColors();
  // PASTE of the clipboard, as typed at the console.
  void PasteProgram();

  // Runs.
  void StartRun();
  // Slices until the host is needed (see RunUntilHostNeeded). A fault the statements did not
  // handle (no memory, a failed file operation) ends the run, reads as its end and is kept for
  // TakeFault instead of unwinding into the event loop.
  HostNeed RunUntilHostNeeded(const RunBudget& budget);
  // The text of the last such fault, once; empty when there was none.
  std::string TakeFault();
  void BreakRun();
  void EndRun();

  // What the engine waits for.
  bool IsRunning() const;
  bool IsListing() const;  // a LIST or DIR shows its pages
  bool IsPaused() const;   // PAUSE waits for a touch
  void ReleasePause();
  bool IsWaitingForInput() const;  // a running program's INPUT field is open
  // The fingers a program reads (0..2, whole points); a touch also releases a PAUSE.
  void SetTouches(int count, int x1, int y1, int x2, int y2);
  // Tilt. A machine with an accelerometer feeds the engine itself; without one the window's tilt
  // pad and arrow keys feed SetTilt (in g), which is ignored while the sensor is there.
  bool HasTiltSensor() const { return accel_ != nullptr; }
  void SetTilt(float x, float y, float z);
  // The editor's Recalibrate: the present tilt reads as zero from now on.
  void RecalibrateTilt();
  FaceRecognizer* Face() const { return face_.get(); }
  PeerLink* Peer() const { return peer_.get(); }
  // Wall-clock second at which a SLEEP ends, 0 when none.
  double SleepUntil() const;
  // A run of an empty program list (RUN after NEW) has nothing to step until it is broken.
  bool IsStalled() const;
  // A statement waits for the peer link, in a program or typed at the console: polled, not spun.
  bool IsWaitingForPeer() const;
  // A line typed at the console waits as in a program (OPEN "wifi", SLEEP): driven as a run is,
  // and no prompt until its OK is out.
  bool IsConsoleLineWaiting() const;
  // The message of the error that stopped the last run.
  const char* ErrorText() const;

  // The program of a code slot (user) or a sample; false when it cannot be read.
  bool LoadSlot(int slot, bool user);
  // The last program (slot 100), or sample 2 when there is none.
  void LoadStartProgram();
  bool SaveToSlot(int slot, const std::string& title);
  // The editor's program to slot 100 and the terminal colours to the settings file.
  void SaveCodeAndSettings();

  static double Now();
  // The statement keywords and the built-in function names, as the tokenizer matches them.
  static std::vector<std::string> KeywordNames();
  static std::vector<std::string> FunctionNames();

 private:
  std::unique_ptr<SoundEngine> sound_;
  std::unique_ptr<AccelSource> accel_;
  std::unique_ptr<FaceRecognizer> face_;
  std::unique_ptr<PeerLink> peer_;
  EnginePtr engine_;  // after the devices: it goes first
  View* view_ = nullptr;
  StorageHost* store_ = nullptr;
  std::string fault_;
};

// Runs work that may throw at the engine's boundary; returns the fault's text, or empty.
std::string CatchEngineFault(const std::function<void()>& work);
