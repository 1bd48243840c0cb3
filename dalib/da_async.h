#pragma once
// DaAsyncQueue: a named serial work queue. DaAsyncMutex: a recursive lock that logs when it has
// to wait, with one process-wide instance guarding the creation of the graphics layer.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class DaAsyncQueue {
 public:
  DaAsyncQueue();
  ~DaAsyncQueue();
  DaAsyncQueue(const DaAsyncQueue&) = delete;
  DaAsyncQueue& operator=(const DaAsyncQueue&) = delete;

  // "Larkspur.DaLib.Queue" and the queue's number (six decimals).
  std::string Label() const;
  // Runs work on the queue's thread, in order, one at a time.
  void Post(std::function<void()> work);
  // Waits until everything posted so far has run.
  void Drain();

 private:
  void Run();

  double labelNumber_ = 0;  // drawn at construction; formatted only when asked for
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
  bool running_ = false;
  std::thread thread_;  // started by the first Post
};

class DaAsyncMutex {
 public:
  void Lock();
  void Unlock() { lock_.unlock(); }

 private:
  std::recursive_timed_mutex lock_;
  std::atomic<bool> busy_{false};
};

// Locks for the guard's lifetime.
class DaAsyncMutexGuard {
 public:
  explicit DaAsyncMutexGuard(DaAsyncMutex* mutex) : mutex_(mutex) { mutex_->Lock(); }
  ~DaAsyncMutexGuard() { mutex_->Unlock(); }
  DaAsyncMutexGuard(const DaAsyncMutexGuard&) = delete;
  DaAsyncMutexGuard& operator=(const DaAsyncMutexGuard&) = delete;

 private:
  DaAsyncMutex* mutex_;
};

DaAsyncMutex& DaGlobalMutex();
