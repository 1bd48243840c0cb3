#pragma once
// Drives the engine from the event loop: while a program runs, a zero-interval timer runs slices
// back to back for about 8 ms and then returns, so that the screen repaints and input arrives.
// While nothing can advance (no run, an open INPUT field, a PAUSE, the output hidden) the timer
// is stopped; during a SLEEP it is set to the wake-up time. An idle window uses no CPU.

#include <QObject>
#include <QTimer>
#include <functional>

class EngineLink;

class EngineDriver : public QObject {
  Q_OBJECT
 public:
  static constexpr int kBurstMs = 8;
  static constexpr int kPeerPollMs = 10;

  EngineDriver(EngineLink& engine, std::function<bool()> outputVisible);

  // Something may let the engine go on (Run, a committed line, a touch, the output shown).
  void Kick();
  bool IsTicking() const { return timer_.isActive(); }
  // While held (a screenshot being named) the program does not advance.
  void Hold(bool on);
  bool IsHeld() const { return held_; }
  // Bursts that ran slices and left the program able to go on: it advances while this grows.
  int SlicesRun() const { return slices_; }

 signals:
  // A run (or listing, or a console line's wait) has stopped: ended, failed or broken.
  void RunStopped();
  // The engine met a fault it could not handle; the run has ended.
  void Fault(const QString& message);
  // A burst of slices has run: the view may have things to repaint.
  void BurstDone();

 private:
  void Tick();
  bool Active() const;

  EngineLink& engine_;
  std::function<bool()> outputVisible_;
  QTimer timer_;
  bool busy_ = false;
  bool held_ = false;
  bool wasActive_ = false;
  int slices_ = 0;
};
