/*
 * Turns SIGTERM, SIGHUP and SIGINT into an orderly close through a self-pipe. The handler writes
 * one byte, and a notifier on the read end then runs in the event loop: it drains the pipe,
 * restores the default handlers, closes the window and quits.
 */
#include "app/gui/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal's number here; the event loop does the rest.
int g_signalPipe[2] = {-1, -1};

void OnQuitSignal(int signal) {
  // write may change errno, which the interrupted code could be about to read.
  int saved = errno;
  char number = static_cast<char>(signal);
  [[maybe_unused]] ssize_t n = write(g_signalPipe[1], &number, 1);
  errno = saved;
}

}  // namespace

void QuitOnSignals(QWidget& window) {
  // The pipe is made once and is non-blocking, so a full pipe never stalls the handler and the
  // drain loop stops when the pipe is empty.
  if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
    char drain[16];
    while (read(g_signalPipe[0], drain, sizeof drain) > 0) {
    }
    notifier->setEnabled(false);
    for (int signal : kQuitSignals) {
      struct sigaction standard {};
      standard.sa_handler = SIG_DFL;
      sigemptyset(&standard.sa_mask);
      sigaction(signal, &standard, nullptr);
    }
    window.close();  // saves, as closing the window does
    QCoreApplication::quit();
  });
  for (int signal : kQuitSignals) {
    struct sigaction action {};
    // One ignored when we started (nohup) stays ignored.
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}
