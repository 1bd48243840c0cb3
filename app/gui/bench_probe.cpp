/*
 * Runs the one window measurement that HookBench names; each probe prints a "bench:" line to
 * stderr and ends the application. The fps, run and break probes start the program through OnRun
 * only after kTerminalInitDelayMs plus 100 ms. State that must outlive the call, such as counters,
 * clocks and the break rounds, lives in shared pointers captured by the lambdas.
 */
#include "app/gui/bench_probe.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/gui/engine_driver.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/gui/test_hooks.h"

namespace {

void ProbeStartup(MainWindow& window) {
  qint64 t0 = HookStartNanos();
  window.Output().View().onFirstPaint = [t0] {
    qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    // A start time of 0 or less prints -1 ms.
    fprintf(stderr, "bench: first paint %.1f ms\n", t0 > 0 ? (now - t0) / 1e6 : -1.0);
    // The exit goes through a zero timer, so the paint callback returns before the loop ends.
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
  };
}

void ProbeFps(MainWindow& window) {
  auto* timer = new QTimer(&window);
  auto last = std::make_shared<long>(0);
  // Each tick prints the frames painted since the previous one, the running count minus the count
  // kept in last.
  QObject::connect(timer, &QTimer::timeout, &window, [&window, last] {
    long frames = window.Output().View().FramesPainted();
    fprintf(stderr, "bench: %ld frames/s%s\n", frames - *last, window.Engine().IsRunning() ? "" : " (ended)");
    *last = frames;
    if (!window.Engine().IsRunning()) QApplication::exit(0);
  });
  QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 100, &window, [&window, timer] {
    window.OnRun();
    timer->start(1000);
  });
}

// The time a program given with --run takes in the window, from Run to its end.
void ProbeRun(MainWindow& window) {
  auto clock = std::make_shared<QElapsedTimer>();
  QObject::connect(&window.Driver(), &EngineDriver::RunStopped, &window, [clock] {
    fprintf(stderr, "bench: run %.1f ms\n", clock->nsecsElapsed() / 1e6);
    QApplication::exit(0);
  });
  QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 100, &window, [&window, clock] {
    clock->start();
    window.OnRun();
  });
}

void ProbeBreak(MainWindow& window) {
  auto latencies = std::make_shared<std::vector<double>>();
  // The round holds a shared pointer to itself, so each timer can schedule the next round; the
  // cycle keeps it alive until exit.
  auto round = std::make_shared<std::function<void()>>();
  *round = [&window, latencies, round] {
    if (latencies->size() == 20) {
      std::sort(latencies->begin(), latencies->end());
      double sum = 0;
      for (double l : *latencies)
        sum += l;
      // Of the 20 sorted latencies, index 10 is the upper of the two middle ones.
      fprintf(stderr, "bench: break latency mean %.2f ms, median %.2f ms, max %.2f ms\n", sum / 20,
              (*latencies)[10], latencies->back());
      QApplication::exit(0);
      return;
    }
    window.OnRun();
    // Waits 80 to 199 ms, different each round: round 0 waits 80, round 1 waits 93, round 10 waits
    // 80 + 130 % 120 = 90.
    int wait = 80 + static_cast<int>(latencies->size()) * 13 % 120;
    QTimer::singleShot(wait, &window, [&window, latencies, round] {
      // The break waits its turn in the event queue, as a click on Break does.
      auto clock = std::make_shared<QElapsedTimer>();
      clock->start();
      QMetaObject::invokeMethod(
          &window,
          [&window, latencies, round, clock] {
            window.OnBreak();
            latencies->push_back(clock->nsecsElapsed() / 1e6);
            // The alert raised by the break is closed before the next round starts.
            if (window.Alert()) window.Alert()->close();
            QTimer::singleShot(20, &window, *round);
          },
          Qt::QueuedConnection);
    });
  };
  QTimer::singleShot(MainWindow::kTerminalInitDelayMs + 100, &window, *round);
}

}  // namespace

void StartBenchProbe(MainWindow& window) {
  QString what = HookBench();
  // An empty or unknown name starts no probe.
  if (what == "startup") ProbeStartup(window);
  if (what == "fps") ProbeFps(window);
  if (what == "break") ProbeBreak(window);
  if (what == "run") ProbeRun(window);
}
