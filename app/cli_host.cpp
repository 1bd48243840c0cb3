// The command line's host. All of the stdin/stdout logic lives here: stdin lines feed INPUT,
// release PAUSE and listing pages, and are the console's typed commands; SIGINT is the user's
// break; terminal text goes to stdout, buffered, and flushed whenever Brindle waits and while it
// runs: by line and after every time slice on a terminal, every half second into a pipe or file.
// Lines typed on a terminal are edited with the line editor (GNU Readline, loaded only then).
#include "app/cli_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "app/cli_line_editor.h"
#include "app/cli_session.h"
#include "app/cli_shell.h"
#include "app/cli_view.h"
#include "app/store/console_store.h"
#include "app/store/program_store.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "devices/accel_sources.h"
#include "devices/face_recognizer.h"
#include "devices/peer_tcp.h"
#include "devices/sound_openal.h"
#include "interp/engine_host.h"
#include "interp/errors.h"
#include "interp/shell.h"
#include "terminal/device.h"
#include "terminal/fonts.h"

namespace {

volatile sig_atomic_t g_breakRequested = 0;
// Raised when the run loop has something to do between slices (a flush is due, a break came):
// until then it runs slices back to back. Lock-free, so the break's handler may raise it.
std::atomic<bool> g_hostDue{true};
static_assert(std::atomic<bool>::is_always_lock_free);
// The handler also writes a byte here, so that a wait for stdin wakes even when the signal lands
// just before the wait begins, or on another thread.
int g_breakPipe[2] = {-1, -1};
// A break that is not taken in time (the main thread is stuck, say writing into a pipe nobody
// reads) ends the process; `run` ends on any break, so there the timer runs until its output is
// out.
volatile sig_atomic_t g_breakTimerArmed = 0;
bool g_breakTimerStopsWhenTaken = true;
constexpr suseconds_t kBreakGraceMicros = 700000;

void OnBreakNotTaken(int) {
  ReleaseTerminal();
  _exit(2);
}

// Ended from outside, the process first gives a held terminal back its echo, then ends by the
// same signal.
void OnTerminate(int signal) {
  ReleaseTerminal();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

void StopBreakTimer() {
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  g_breakTimerArmed = 0;
}

void OnInterrupt(int) {
  int saved = errno;
  g_breakRequested = 1;
  g_hostDue.store(true, std::memory_order_relaxed);
  if (!g_breakTimerArmed) {
    g_breakTimerArmed = 1;
    itimerval grace{};
    grace.it_value.tv_usec = kBreakGraceMicros;
    setitimer(ITIMER_REAL, &grace, nullptr);
  }
  if (g_breakPipe[1] >= 0) {
    [[maybe_unused]] ssize_t n = write(g_breakPipe[1], "!", 1);
  }
  errno = saved;
}

void InstallBreakHandler() {
  if (pipe2(g_breakPipe, O_CLOEXEC | O_NONBLOCK) != 0) g_breakPipe[0] = g_breakPipe[1] = -1;
  struct sigaction timeout {};
  timeout.sa_handler = OnBreakNotTaken;
  sigemptyset(&timeout.sa_mask);
  sigaction(SIGALRM, &timeout, nullptr);
  struct sigaction terminate {};
  terminate.sa_handler = OnTerminate;
  sigemptyset(&terminate.sa_mask);
  sigaction(SIGTERM, &terminate, nullptr);
  // The terminal window closed. A hang-up that was ignored when we started (nohup) stays ignored.
  struct sigaction hangUp {};
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
    sigaction(SIGHUP, &terminate, nullptr);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

enum class Stdin { kReadable, kGone, kBreakOnly };

// Waits until stdin can be read without blocking (it has data, has ended or failed) or a break
// arrives.
Stdin WaitForStdinOrBreak() {
  pollfd fds[2] = {{0, POLLIN, 0}, {g_breakPipe[0], POLLIN, 0}};
  if (poll(fds, g_breakPipe[0] >= 0 ? 2 : 1, -1) < 0)
    return errno == EINTR ? Stdin::kBreakOnly : Stdin::kReadable;  // let read tell
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(g_breakPipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & POLLIN) return Stdin::kReadable;
  return fds[0].revents ? Stdin::kGone : Stdin::kBreakOnly;
}

bool TakeBreak() {
  if (!g_breakRequested) return false;
  g_breakRequested = 0;
  if (g_breakTimerStopsWhenTaken) StopBreakTimer();
  return true;
}

// Lines of stdin, typed through the line editor when there is one; a wait for the next one ends
// at once on SIGINT.
class StdinLines {
 public:
  enum class Result { kLine, kEnd, kBreak };
  // The editor shows prompt (the text already on the cursor's line) before the typed text.
  Result Next(std::string& line, const std::string& prompt = {}) {
    if (wantsEditor && !editor) editor = LineEditor::Open("");
    wantsEditor = false;
    return editor ? NextEdited(line, prompt) : NextRaw(line);
  }
  LineEditor* editor = nullptr;
  bool wantsEditor = false;  // open the editor when the first line is wanted

 private:
  Result NextRaw(std::string& line) {
    line.clear();
    for (;;) {
      size_t nl = buffer_.find('\n', scanned_);
      if (nl != std::string::npos) {
        line.assign(buffer_, 0, nl);
        buffer_.erase(0, nl + 1);
        scanned_ = 0;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return Result::kLine;
      }
      scanned_ = buffer_.size();
      if (ended_) {
        if (buffer_.empty()) return Result::kEnd;
        line.swap(buffer_);  // a last line without a line break
        scanned_ = 0;
        return Result::kLine;
      }
      Stdin state = WaitForStdinOrBreak();
      if (TakeBreak()) return Result::kBreak;
      if (state == Stdin::kBreakOnly) continue;
      char chunk[4096];
      ssize_t n = read(0, chunk, sizeof chunk);
      if (n > 0)
        buffer_.append(chunk, static_cast<size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        ended_ = true;
    }
  }

  Result NextEdited(std::string& line, const std::string& prompt) {
    line.clear();
    if (ended_) return Result::kEnd;
    editor->Begin(prompt);
    for (;;) {
      Stdin state = WaitForStdinOrBreak();
      if (TakeBreak()) {
        editor->Cancel();
        return Result::kBreak;
      }
      if (state == Stdin::kBreakOnly) continue;
      if (state == Stdin::kGone) {  // the terminal hung up
        editor->Cancel();
        ended_ = true;
        return Result::kEnd;
      }
      switch (editor->Read(line)) {
        case LineEditor::Feed::kMore:
          continue;
        case LineEditor::Feed::kLine:
          return Result::kLine;
        case LineEditor::Feed::kEnd:
          ended_ = true;
          return Result::kEnd;
      }
    }
  }

  std::string buffer_;
  size_t scanned_ = 0;
  bool ended_ = false;
};

// Tells the run loop when printed text is due to be flushed, so that between slices the loop
// tests a flag (g_hostDue) instead of reading the clock. Armed, a thread of its own sleeps out the
// period and raises the flag; disarmed, it sleeps until armed again, so a Brindle that waits uses
// no CPU. The thread is started by the first arming: a run that ends in its first slice never
// needs it.
class FlushTimer {
 public:
  FlushTimer() = default;
  FlushTimer(const FlushTimer&) = delete;
  FlushTimer& operator=(const FlushTimer&) = delete;
  ~FlushTimer() {
    if (!started_) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    pthread_join(thread_, nullptr);
  }

  // Raised: the period since the last arming is over (and before the first arming).
  bool Due() const { return g_hostDue.load(std::memory_order_relaxed); }

  void Arm(double seconds) {
    g_hostDue.store(false, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      deadline_ =
          std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(seconds));
      armed_ = true;
    }
    if (started_) {
      wake_.notify_one();
    } else if (!Start()) {
      g_hostDue.store(true, std::memory_order_relaxed);  // no thread to spare: due after every slice
    }
  }

 private:
  bool Start() {
    if (failed_) return false;
    // The thread only waits: a small stack (it still holds the thread-local storage) leaves the
    // address space to the program, and with every signal blocked a break still interrupts the
    // interpreter thread's waits.
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, size_t{512} << 10);
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    started_ = pthread_create(&thread_, &attr, &FlushTimer::Run, this) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    pthread_attr_destroy(&attr);
    failed_ = !started_;
    return started_;
  }

  static void* Run(void* self) {
    auto& timer = *static_cast<FlushTimer*>(self);
    std::unique_lock<std::mutex> lock(timer.mutex_);
    while (!timer.quit_) {
      if (!timer.armed_) {
        timer.wake_.wait(lock);
      } else if (timer.wake_.wait_until(lock, timer.deadline_) == std::cv_status::timeout) {
        timer.armed_ = false;
        g_hostDue.store(true, std::memory_order_relaxed);
      }
    }
    return nullptr;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point deadline_;
  bool armed_ = false, quit_ = false, started_ = false, failed_ = false;
  pthread_t thread_{};
};

// One interpreter with its headless view and shell, set up from the options.
struct Session {
  Session(const CliOptions& options, std::string file, bool reportLines)
      : sound(MakeSoundEngine(!options.noSound)),
        peer(MakePeerLink(options.peer, options.listen)),
        accel(MakeAccelSource(options.accel)),
        face(std::make_unique<CameraFaceRecognizer>(options.camera, [] { return Device().orientation; })),
        view(stdout, options.width, options.height, options.scale),
        shell(std::move(file), reportLines),
        engine(CreateEngine({.view = &view,
                             .shell = &shell,
                             .storage = &store,
                             .sound = sound.get(),
                             .accel = accel.get(),
                             .face = face.get(),
                             .peer = peer.get()},
                            options.seed)),
        interp(*engine) {
    if (!options.accel.empty() && !accel)
      fprintf(stderr, "brindle: cannot read the tilt readings in %s\n", options.accel.c_str());
    ApplyEngineOptions(interp, store, options);
  }
  std::unique_ptr<SoundEngine> sound;
  std::unique_ptr<PeerLink> peer;
  std::unique_ptr<AccelSource> accel;
  std::unique_ptr<FaceRecognizer> face;
  CliView view;
  CliShell shell;
  ConsoleStore store;
  EnginePtr engine;
  Engine& interp;
  StdinLines stdinLines;
  // Printed text is flushed at the end of the first time slice this long after the last flush:
  // every slice on a terminal.
  double flushEvery = 0.5;
  FlushTimer flushTimer;
};

bool OnTerminal() {
  return isatty(0) && isatty(1);
}

void SetUpProcess(const CliOptions& options) {
  static char buffer[1 << 16];
  // A terminal gets each line as it is printed; pipes and files get whole blocks.
  setvbuf(stdout, buffer, isatty(1) ? _IOLBF : _IOFBF, sizeof buffer);
  InstallBreakHandler();
  SetUpStorage(options.documents, BRINDLE_SOURCE_DIR);
  ConvertLegacyFiles();
  OpenLog(options);
}

// --screenshot: the composed screen when the run or session ends.
void SaveScreenshot(const CliOptions& options, CliView& view) {
  if (options.screenshot.empty()) return;
  if (!view.SaveScreenshot(options.screenshot.c_str()))
    fprintf(stderr, "brindle: cannot write the screenshot %s\n", options.screenshot.c_str());
}

void FinishProcess() {
  fflush(stdout);
  ReleaseTerminal();
  CloseLog();
}

// Keeps the screen live: what was printed reaches stdout within flushEvery. Between slices this
// costs a flag test; the timer is armed again only while there is a run to keep live.
void KeepOutputLive(Session& s) {
  if (s.flushEvery > 0) {
    if (!s.flushTimer.Due()) return;
    if (EngineBusy(s.interp)) s.flushTimer.Arm(s.flushEvery);
  }
  if (s.view.Host().TakeUnflushed()) fflush(stdout);
}

// Waits out a SLEEP in short naps so that a break is served promptly.
void Nap(const Engine& engine) {
  fflush(stdout);
  double left = SleepUntil(engine) - Now();
  if (left > 0) usleep(static_cast<useconds_t>(std::fmin(left, 0.05) * 1e6));
}

// Runs the program (or listing, or a pause) until nothing is left to wait for. End of input
// breaks a pending INPUT and releases a pause. Returns true when the user broke the run.
bool Drive(Session& s) {
  Engine& interp = s.interp;
  std::string line;
  // A terminal sees each slice's text, and a program on the peer link is looked at after each
  // slice; otherwise slices run back to back until a flush is due or a break comes.
  RunBudget budget;
  if (!s.peer && s.flushEvery > 0)
    budget = {.slices = std::numeric_limits<int>::max(), .stop = &g_hostDue, .codeStretch = 2048};
  while (EngineBusy(interp)) {
    if (TakeBreak()) {
      BreakRun(interp);
      return true;
    }
    if (!s.view.Drawn()) s.view.Redraw();  // as the screen would after RETINA, before the next slice
    switch (RunUntilHostNeeded(interp, budget)) {
      case HostNeed::kEnded:
        return false;
      case HostNeed::kInput: {
        auto result = s.stdinLines.Next(line, s.view.Host().OpenLine());
        if (result != StdinLines::Result::kLine) {
          BreakRun(interp);
          return true;
        }
        if (s.stdinLines.editor) s.view.Host().SkipEcho(line);  // the editor showed it
        s.view.Commit(line);
        break;
      }
      case HostNeed::kPause:
      case HostNeed::kListing: {
        fflush(stdout);
        // A line is the touch; end of input releases at once.
        auto result = s.stdinLines.Next(line, s.view.Host().OpenLine());
        if (result == StdinLines::Result::kBreak) {
          BreakRun(interp);
          return true;
        }
        ReleasePause(interp);
        break;
      }
      case HostNeed::kSleep:
        Nap(interp);
        break;
      case HostNeed::kStalled:
        // A run of an empty program list (after NEW) has nothing to wait for: it ends at once, as
        // the run of an empty program does.
        EndRun(interp);
        continue;
      case HostNeed::kPeer:
        // A program waiting for its peer sleeps until the link stirs (or a break).
        if (s.peer) {
          fflush(stdout);
          s.peer->WaitForActivity(g_breakPipe[0], 50);
        }
        break;
      case HostNeed::kBudget:
        break;
    }
    KeepOutputLive(s);
  }
  return false;
}

// Music goes on after the program ends: let it finish before the process exits. A break stops it.
void WaitForMusic(Session& s) {
  fflush(stdout);
  while (s.sound->MusicPending()) {
    if (TakeBreak()) {
      s.sound->StopAllMusic();
      return;
    }
    usleep(10000);
  }
}

int RunFile(const CliOptions& options) {
  if (!ScreenFits(options)) return 2;
  std::string text;
  if (!ReadProgramFile(options.file, text)) return 1;
  SetUpProcess(options);
  if (!options.screenshot.empty()) WarmUpFonts();  // the screenshot will show the text
  g_breakTimerStopsWhenTaken = false;
  auto session = std::make_unique<Session>(options, options.file, true);
  if (isatty(1)) session->flushEvery = 0;
  if (OnTerminal()) {
    // The library loads when the first line is wanted, but the terminal is held from the start:
    // a reply typed as soon as its prompt shows is echoed once, by the editor.
    HoldTerminal();
    session->stdinLines.wantsEditor = true;
    session->view.Host().TrackOpenLine();
  }
  if (!SetProgramFromFile(session->interp, options, text)) {
    FinishProcess();
    return 2;
  }
  StartRun(session->interp);
  bool broke = Drive(*session);
  if (!options.noSound) WaitForMusic(*session);  // silent music is not worth waiting for
  fflush(stdout);
  StopBreakTimer();  // the output is out: the rest cannot be stuck on it
  SaveScreenshot(options, session->view);
  FinishProcess();
  if (session->shell.failed) return 1;
  return broke ? 2 : 0;
}

int RunImmediate(const CliOptions& options) {
  if (!ScreenFits(options)) return 2;
  std::string program;
  if (!options.file.empty() && !ReadProgramFile(options.file, program)) return 1;
  SetUpProcess(options);
  bool onTerminal = OnTerminal();
  auto session = std::make_unique<Session>(options, "", onTerminal);
  Engine& interp = session->interp;
  if (!options.file.empty() && !SetProgramFromFile(interp, options, program)) {
    FinishProcess();
    return 2;
  }
  if (isatty(1)) session->flushEvery = 0;
  if (onTerminal) {
    session->view.Host().TrackOpenLine();
    session->stdinLines.editor = LineEditor::Open("console_history");
    session->view.Print("Welcome to Larkspur Brindle! ");
    session->view.Print(Device().bundleVersion);
    session->view.Print("\nOK\n");
  }
  LineEditor* editor = session->stdinLines.editor;
  std::string line;
  for (;;) {
    Drive(*session);
    if (TakeBreak()) {
      BreakRun(interp);
      continue;
    }
    if (!session->view.IsInputing()) session->view.Input(false);
    WarmUpFonts();  // while the console waits for a line
    session->view.Host().CancelEcho();
    auto result = session->stdinLines.Next(line, session->view.Host().OpenLine());
    if (result == StdinLines::Result::kEnd) break;
    if (result == StdinLines::Result::kBreak) {
      BreakRun(interp);
      continue;
    }
    if (editor) {
      // The editor showed the line; the view's echo would show it twice. An empty line echoes
      // only as the answer of an INPUT typed here.
      bool reply = IsAnsweringImmediateInput(interp);
      if (!line.empty() || reply) session->view.Host().SkipEcho(line);
      if (!reply) editor->Remember(line);
    }
    session->view.Commit(line);
  }
  // The shell's prompt starts on a line of its own.
  if (editor && !session->view.Host().OpenLine().empty()) fputs("\n", stdout);
  SaveScreenshot(options, session->view);
  FinishProcess();
  return 0;
}

// A resource failure that reaches the top (memory, most likely: the fonts need threads) ends the
// process with its message instead of an abort.
int ReportFailure(const DaError& error) {
  fflush(stdout);
  ReleaseTerminal();
  fprintf(stderr, "brindle: %s\n", error.Format().c_str());
  return 1;
}

}  // namespace

int RunProgramFile(const CliOptions& options) {
  try {
    return RunFile(options);
  } catch (const DaError& error) {
    return ReportFailure(error);
  }
}

int RunConsole(const CliOptions& options) {
  try {
    return RunImmediate(options);
  } catch (const DaError& error) {
    return ReportFailure(error);
  }
}
