#include "dalib/da_async.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "dalib/da_log.h"

// Different queues get different labels. The number is drawn from rand() at construction, as
// ever, so a view made between two RNDs still moves the sequence; the text waits for Label().
DaAsyncQueue::DaAsyncQueue() : labelNumber_(rand() / 2147483648.0 * 1000) {}

std::string DaAsyncQueue::Label() const {
  char label[256];
  snprintf(label, sizeof label, "Larkspur.DaLib.Queue%f", labelNumber_);
  return label;
}

DaAsyncQueue::~DaAsyncQueue() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DaAsyncQueue::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> hold(mutex_);
  work_.push_back(std::move(work));
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_one();
}

void DaAsyncQueue::Drain() {
  std::unique_lock<std::mutex> hold(mutex_);
  idle_.wait(hold, [this] { return work_.empty() && !running_; });
}

void DaAsyncQueue::Run() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !work_.empty(); });
    if (work_.empty()) return;
    auto work = std::move(work_.front());
    work_.pop_front();
    running_ = true;
    hold.unlock();
    work();
    hold.lock();
    running_ = false;
    if (work_.empty()) idle_.notify_all();
  }
}

void DaAsyncMutex::Lock() {
  // One caller at a time waits on the lock; the others spin until it has it.
  bool expected = false;
  while (!busy_.compare_exchange_weak(expected, true)) {
    expected = false;
    std::this_thread::yield();
  }
  bool logged = false;
  while (!lock_.try_lock_for(std::chrono::microseconds(33333))) {
    if (!logged) DaLog("DaAsyncMutex.Lock: waiting...");
    logged = true;
  }
  if (logged) DaLog("DaAsyncMutex.Lock: finally locked.");
  busy_ = false;
}

DaAsyncMutex& DaGlobalMutex() {
  static DaAsyncMutex mutex;
  return mutex;
}
