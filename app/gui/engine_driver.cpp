#include "app/gui/engine_driver.h"

#include <cmath>

#include "app/gui/engine_link.h"
#include "dalib/da_log.h"

EngineDriver::EngineDriver(EngineLink& engine, std::function<bool()> outputVisible)
    : engine_(engine), outputVisible_(std::move(outputVisible)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &EngineDriver::Tick);
}

bool EngineDriver::Active() const {
  return engine_.IsRunning() || engine_.IsListing();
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
  QElapsedTimer burst;
  burst.start();
  int next = -1;  // ms until the next tick; -1 stops the timer
  for (;;) {
    if (held_ || !Active() || !outputVisible_()) break;
    if (engine_.IsWaitingForInput() || engine_.IsPaused() || engine_.IsStalled()) break;
    double wake = engine_.SleepUntil();
    if (wake != 0) {
      double left = wake - EngineLink::Now();
      if (left > 0) {
        next = static_cast<int>(std::ceil(left * 1000));
        break;
      }
    }
    engine_.RunSlice();
    ++slices_;
    std::string fault = engine_.TakeFault();
    if (!fault.empty()) {
      emit Fault(QString::fromStdString(fault));
      break;
    }
    if (engine_.IsWaitingForPeer()) {
      next = kPeerPollMs;
      break;
    }
    if (burst.elapsed() >= kBurstMs) {
      next = 0;
      break;
    }
  }
  busy_ = false;
  if (next >= 0) timer_.start(next);
  emit BurstDone();
  bool active = Active();
  if (wasActive_ && !active) emit RunStopped();
  wasActive_ = active;
}
