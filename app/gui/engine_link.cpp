/*
 * Holds the engine and the devices it was created with, and forwards each window request to the
 * interpreter's free function of the same name. Attach builds the sound engine, the accelerometer
 * source, the face recognizer and the given peer link, then creates the engine with raw pointers
 * to them. Detach tears everything down in the opposite order. Every forwarder dereferences
 * engine_, so Attach must come first. Exceptions thrown while slicing are caught, kept in fault_
 * and end the run; the store calls read a DaError or a missing store as false.
 */
#include "app/gui/engine_link.h"

#include <QString>

#include "app/store/program_store.h"
#include "app/store/settings.h"
#include "dalib/da_error.h"
#include "dalib/da_log.h"
#include "devices/accel_sources.h"
#include "devices/face_recognizer.h"
#include "devices/sound_openal.h"
#include "interp/errors.h"
#include "terminal/device.h"

EngineLink::EngineLink() = default;

EngineLink::~EngineLink() {
  Detach();
}

void EngineLink::Detach() {
  // The engine holds raw pointers into the devices below, so it goes first. A second Detach finds
  // every pointer already null and does nothing.
  engine_.reset();  // before the devices and the sound engine it uses
  peer_.reset();
  face_.reset();
  accel_.reset();
  sound_.reset();
}

void EngineLink::Attach(View* view, Shell* shell, StorageHost* store, bool sound,
                        std::unique_ptr<PeerLink> peer) {
  // The devices are made before CreateEngine because it is given their raw pointers.
  sound_ = MakeSoundEngine(sound);
  accel_ = MakeAccelSource("");  // the machine's sensor, or none (no thread then)
  // The camera and its detector load on a program's first FACERECOGNIZER, not here.
  face_ = std::make_unique<CameraFaceRecognizer>(qEnvironmentVariable("BRINDLE_CAMERA").toStdString(),
                                                 [] { return Device().orientation; });
  peer_ = std::move(peer);
  store_ = store;
  view_ = view;
  engine_ = CreateEngine({.view = view,
                          .shell = shell,
                          .storage = store,
                          .sound = sound_.get(),
                          .accel = accel_.get(),
                          .face = face_.get(),
                          .peer = peer_.get()});
}

void EngineLink::SetTilt(float x, float y, float z) {
  // The tilt pad's values reach the engine only when no sensor source was made.
  if (!accel_) ::SetTilt(*engine_, x, y, z);
}

void EngineLink::RecalibrateTilt() {
  ::RecalibrateTilt(*engine_);
}

bool EngineLink::SetProgramText(std::string_view text) {
  return ::SetProgramText(*engine_, text);
}

std::string EngineLink::ProgramText() {
  return GetProgramText(*engine_);
}

int EngineLink::CommandCount() const {
  return ProgramLineCount(*engine_);
}

void EngineLink::ClearProgram() {
  ::ClearProgram(*engine_);
}

void EngineLink::ResetTerminalColors() {
  if (store_) store_->ResetTerminalColors(*engine_);
}

void EngineLink::PasteProgram() {
  // The console's PASTE, typed: it checks for immediate mode and the end of the line itself.
  ::PasteProgram(*engine_);
}

void EngineLink::StartRun() {
  ::StartRun(*engine_);
}

// DaError is matched first for its own formatting. bad_alloc comes before std::exception, which it
// derives from; otherwise its what() text would be returned instead of "Out of memory".
std::string CatchEngineFault(const std::function<void()>& work) {
  try {
    work();
  } catch (const DaError& e) {
    return e.Format();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

HostNeed EngineLink::RunUntilHostNeeded(const RunBudget& budget) {
  // need starts as kEnded so it has a value even when the call throws before assigning it.
  HostNeed need = HostNeed::kEnded;
  std::string fault = CatchEngineFault([&] { need = ::RunUntilHostNeeded(*engine_, budget); });
  if (fault.empty()) return need;
  DaLog("Code.Tick: %s", fault.c_str());
  fault_ = fault;
  // Ending the run is wrapped too, and its result is dropped, so a second throw while ending
  // cannot replace the first fault.
  CatchEngineFault([this] { ::EndRun(*engine_); });
  return HostNeed::kEnded;
}

std::string EngineLink::TakeFault() {
  std::string fault;
  // The swap empties fault_, so each fault is handed out once and the next call returns empty.
  fault.swap(fault_);
  return fault;
}

void EngineLink::BreakRun() {
  ::BreakRun(*engine_);
}

void EngineLink::EndRun() {
  ::EndRun(*engine_);
}

bool EngineLink::IsRunning() const {
  return ::IsRunning(*engine_);
}

bool EngineLink::IsListing() const {
  return ::IsListing(*engine_);
}

bool EngineLink::IsPaused() const {
  return ::IsPaused(*engine_);
}

void EngineLink::ReleasePause() {
  ::ReleasePause(*engine_);
}

bool EngineLink::IsWaitingForInput() const {
  // INPUT counts only during a run, so a console line's wait does not read as an open INPUT field.
  return IsRunning() && ::IsWaitingForInput(*engine_);
}

void EngineLink::SetTouches(int count, int x1, int y1, int x2, int y2) {
  ::SetTouches(*engine_, count, x1, y1, x2, y2);
}

double EngineLink::SleepUntil() const {
  return ::SleepUntil(*engine_);
}

const char* EngineLink::ErrorText() const {
  return ErrorMessage(*engine_);
}

void EngineLink::SaveCodeAndSettings() {
  // Saving needs both the store and the view, and does nothing when either is missing.
  if (store_ && view_) ::SaveCodeAndSettings(*engine_, *store_, *view_);
}

bool EngineLink::IsStalled() const {
  return ::IsStalled(*engine_);
}

bool EngineLink::IsWaitingForPeer() const {
  return ::IsWaitingForPeer(*engine_);
}

bool EngineLink::IsConsoleLineWaiting() const {
  return ::IsConsoleLineWaiting(*engine_);
}

double EngineLink::Now() {
  return ::Now();
}

std::vector<std::string> EngineLink::KeywordNames() {
  return ::KeywordNames();
}

std::vector<std::string> EngineLink::FunctionNames() {
  return ::FunctionNames();
}

bool EngineLink::LoadSlot(int slot, bool user) {
  if (!store_) return false;
  // Only DaError is turned into false (and logged); any other exception passes to the caller.
  try {
    return store_->LoadSlot(*engine_, slot, user);
  } catch (const DaError& e) {
    DaLog("CodePanel.LoadCode: %s", e.Format().c_str());
    return false;
  }
}

void EngineLink::LoadStartProgram() {
  if (store_) ::LoadStartProgram(*engine_, *store_);
}

bool EngineLink::SaveToSlot(int slot, const std::string& title) {
  if (!store_) return false;
  try {
    return store_->SaveToSlot(*engine_, slot, title.c_str());
  } catch (const DaError& e) {
    DaLog("CodePanel.Save: %s", e.Format().c_str());
    return false;
  }
}
