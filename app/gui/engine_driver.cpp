#include "app/gui/engine_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/gui/engine_link.h"
#include "dalib/da_log.h"

EngineDriver::EngineDriver(EngineLink& engine, std::function<bool()> outputVisible)
    : engine_(engine), outputVisible_(std::move(outputVisible)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &EngineDriver::Tick);
}

bool EngineDriver::Active() const {
  // A line typed at the console that waits (OPEN "wifi", SLEEP) is driven as a program's wait is.
  return engine_.IsRunning() || engine_.IsListing() || engine_.IsConsoleLineWaiting();
}

void EngineDriver::Kick() {
  if (busy_) return;  // the running burst looks again before it returns
  if (Active()) wasActive_ = true;
  timer_.start(0);
}

void EngineDriver::Hold(bool on) {
  held_ = on;
  if (!on) Kick();
}

void EngineDriver::Tick() {
  if (busy_) {
    DaLog("OOPS");
    return;
  }
  busy_ = true;
  int next = -1;  // ms until the next tick; -1 stops the timer
  if (!held_ && Active() && outputVisible_()) {
    RunBudget burst{
        .slices = std::numeric_limits<int>::max(), .seconds = kBurstMs / 1000.0, .codeStretch = 2048};
    HostNeed need = engine_.RunUntilHostNeeded(burst);
    std::string fault = engine_.TakeFault();
    if (!fault.empty()) {
      emit Fault(QString::fromStdString(fault));
    } else {
      switch (need) {
        case HostNeed::kEnded:
        case HostNeed::kInput:  // a committed line kicks the driver again
        case HostNeed::kPause:  // so does a touch
        case HostNeed::kListing:
        case HostNeed::kStalled:
          break;
        case HostNeed::kSleep:
          next = std::max(0, static_cast<int>(std::ceil((engine_.SleepUntil() - EngineLink::Now()) * 1000)));
          break;
        case HostNeed::kPeer:
          ++slices_;
          next = kPeerPollMs;
          break;
        case HostNeed::kBudget:
          ++slices_;
          next = 0;
          break;
      }
    }
  }
  busy_ = false;
  if (next >= 0) timer_.start(next);
  emit BurstDone();
  bool active = Active();
  if (wasActive_ && !active) emit RunStopped();
  wasActive_ = active;
}
