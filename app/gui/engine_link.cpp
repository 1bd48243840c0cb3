#include "app/gui/engine_link.h"

#include "app/store/program_store.h"
#include "app/store/settings.h"
#include "dalib/da_error.h"
#include "dalib/da_log.h"
#include "devices/sound_openal.h"
#include "interp/builtins.h"
#include "interp/engine.h"
#include "interp/errors.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/parser.h"
#include "interp/tokenizer.h"

EngineLink::EngineLink() : interp_(std::make_unique<Interpreter>()) {}

EngineLink::~EngineLink() {
  // The view and shell belong to the window and go first; leave no dangling seams behind.
  interp_->view = nullptr;
  interp_->shell = nullptr;
  interp_->files.host = nullptr;
  interp_.reset();  // before the sound engine it uses
  sound_.reset();
}

void EngineLink::Attach(View* view, Shell* shell, StorageHost* store, bool sound) {
  sound_ = MakeSoundEngine(sound);
  store_ = store;
  interp_->view = view;
  interp_->shell = shell;
  interp_->files.host = store;
  interp_->sound = sound_.get();
  InitInterpreter(*interp_);
}

void EngineLink::SetProgramText(std::string_view text) {
  ParseTextToCommands(*interp_, text);
}

std::string EngineLink::ProgramText() {
  return CommandsToText(*interp_);
}

int EngineLink::CommandCount() const {
  return interp_->commands.Count();
}

void EngineLink::ClearProgram() {
  ::ClearProgram(*interp_);
}

void EngineLink::ResetTerminalColors() {
  if (store_) store_->ResetTerminalColors(*interp_);
}

void EngineLink::PasteProgram() {
  // The console's PASTE, typed: it checks for immediate mode and the end of the line itself.
  DispatchText(*interp_, "PASTE");
}

void EngineLink::StartRun() {
  ::StartRun(*interp_);
}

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

void EngineLink::RunSlice() {
  std::string fault = CatchEngineFault([this] { ::RunSlice(*interp_); });
  if (fault.empty()) return;
  DaLog("Code.Tick: %s", fault.c_str());
  fault_ = fault;
  CatchEngineFault([this] { ::EndRun(*interp_); });
}

std::string EngineLink::TakeFault() {
  std::string fault;
  fault.swap(fault_);
  return fault;
}

void EngineLink::BreakRun() {
  ::BreakRun(*interp_);
}

void EngineLink::EndRun() {
  ::EndRun(*interp_);
}

bool EngineLink::IsRunning() const {
  return ::IsRunning(*interp_);
}

bool EngineLink::IsListing() const {
  return interp_->files.listPaging || interp_->files.dirPaging;
}

bool EngineLink::IsPaused() const {
  return interp_->paused;
}

void EngineLink::ReleasePause() {
  interp_->paused = false;
}

bool EngineLink::IsWaitingForInput() const {
  return IsRunning() && interp_->view && interp_->view->IsInputing();
}

double EngineLink::SleepUntil() const {
  return interp_->sleepUntil;
}

const char* EngineLink::ErrorText() const {
  return ErrorMessage(*interp_);
}

void EngineLink::SaveCodeAndSettings() {
  if (store_) ::SaveCodeAndSettings(*interp_, *store_);
}

bool EngineLink::IsStalled() const {
  return IsRunning() && !interp_->current;
}

bool EngineLink::IsWaitingForPeer() const {
  return interp_->peerWait;
}

double EngineLink::Now() {
  return ::Now();
}

namespace {
std::vector<std::string> Names(const NameRow* rows) {
  std::vector<std::string> names;
  for (const NameRow* row = rows; row->text; ++row)
    names.emplace_back(row->text);
  return names;
}
}  // namespace

std::vector<std::string> EngineLink::KeywordNames() {
  return Names(kKeywordTable);
}

std::vector<std::string> EngineLink::FunctionNames() {
  return Names(kFunctionTable);
}

bool EngineLink::LoadSlot(int slot, bool user) {
  if (!store_) return false;
  try {
    return store_->LoadSlot(*interp_, slot, user);
  } catch (const DaError& e) {
    DaLog("CodePanel.LoadCode: %s", e.Format().c_str());
    return false;
  }
}

void EngineLink::LoadStartProgram() {
  if (store_) ::LoadStartProgram(*interp_, *store_);
}

bool EngineLink::SaveToSlot(int slot, const std::string& title) {
  if (!store_) return false;
  try {
    return store_->SaveToSlot(*interp_, slot, title.c_str());
  } catch (const DaError& e) {
    DaLog("CodePanel.Save: %s", e.Format().c_str());
    return false;
  }
}
