// The command line's host. All of the stdin/stdout logic lives here: stdin lines feed INPUT,
// release PAUSE and listing pages, and are the console's typed commands; SIGINT is the user's
// break; terminal text goes to stdout, fully buffered and flushed whenever Brindle waits.
#include "app/cli_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/cli_view.h"
#include "app/store/console_store.h"
#include "app/store/program_store.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"
#include "devices/sound_openal.h"
#include "interp/engine_host.h"
#include "interp/errors.h"
#include "interp/shell.h"
#include "terminal/fonts.h"

namespace {

volatile sig_atomic_t g_breakRequested = 0;
// The handler also writes a byte here, so that a wait for stdin wakes even when the signal lands
// just before the wait begins, or on another thread.
int g_breakPipe[2] = {-1, -1};

void OnInterrupt(int) {
  int saved = errno;
  g_breakRequested = 1;
  if (g_breakPipe[1] >= 0) {
    [[maybe_unused]] ssize_t n = write(g_breakPipe[1], "!", 1);
  }
  errno = saved;
}

void InstallBreakHandler() {
  if (pipe2(g_breakPipe, O_CLOEXEC | O_NONBLOCK) != 0) g_breakPipe[0] = g_breakPipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

// Waits until stdin can be read without blocking (it has data, has ended or failed) or a break
// arrives; says whether stdin can be read.
bool WaitForStdinOrBreak() {
  pollfd fds[2] = {{0, POLLIN, 0}, {g_breakPipe[0], POLLIN, 0}};
  if (poll(fds, g_breakPipe[0] >= 0 ? 2 : 1, -1) < 0) return errno != EINTR;  // let read tell
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(g_breakPipe[0], drain, sizeof drain) > 0) {
    }
  }
  return fds[0].revents != 0;
}

bool TakeBreak() {
  if (!g_breakRequested) return false;
  g_breakRequested = 0;
  return true;
}

// Lines of stdin; a wait for the next one ends at once on SIGINT.
class StdinLines {
 public:
  enum class Result { kLine, kEnd, kBreak };
  Result Next(std::string& line) {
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
      bool readable = WaitForStdinOrBreak();
      if (TakeBreak()) return Result::kBreak;
      if (!readable) continue;
      char chunk[4096];
      ssize_t n = read(0, chunk, sizeof chunk);
      if (n > 0)
        buffer_.append(chunk, static_cast<size_t>(n));
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        ended_ = true;
    }
  }

 private:
  std::string buffer_;
  size_t scanned_ = 0;
  bool ended_ = false;
};

class CliShell final : public Shell {
 public:
  explicit CliShell(std::string file) : file_(std::move(file)) {}
  void DisplayCodeError(int32_t code, int32_t commandIndex) override {
    failed = true;
    if (file_.empty() || commandIndex < 0) return;
    fflush(stdout);
    fprintf(stderr, "%s:%d: %s\n", file_.c_str(), commandIndex + 1, ErrorMessage(code));
  }
  bool failed = false;

 private:
  std::string file_;
};

// One interpreter with its headless view and shell, set up from the options.
struct Session {
  explicit Session(const CliOptions& options, std::string file)
      : sound(MakeSoundEngine(!options.noSound)),
        view(stdout, options.width, options.height, options.scale),
        shell(std::move(file)),
        engine(CreateEngine({.view = &view, .shell = &shell, .storage = &store, .sound = sound.get()})),
        interp(*engine) {
    SetTrace(interp, options.trace);
    if (!options.paste.empty()) {
      std::ifstream in(options.paste, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      store.clipboard = text.str();
    }
    if (options.hasSeed) srand(options.seed);
  }
  std::unique_ptr<SoundEngine> sound;
  CliView view;
  CliShell shell;
  ConsoleStore store;
  EnginePtr engine;
  Engine& interp;
  StdinLines stdinLines;
};

FILE* g_logFile = nullptr;

void SetUpProcess(const CliOptions& options) {
  static char buffer[1 << 16];
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  InstallBreakHandler();
  SetUpStorage(options.documents, BRINDLE_SOURCE_DIR);
  ConvertLegacyFiles();
  if (options.log == "-") {
    DaSetLogSink(stderr);
  } else if (!options.log.empty()) {
    g_logFile = fopen(options.log.c_str(), "w");
    if (g_logFile) DaSetLogSink(g_logFile);
  }
}

// --screenshot: the composed screen when the run or session ends.
void SaveScreenshot(const CliOptions& options, CliView& view) {
  if (options.screenshot.empty()) return;
  if (!view.SaveScreenshot(options.screenshot.c_str()))
    fprintf(stderr, "brindle: cannot write the screenshot %s\n", options.screenshot.c_str());
}

void FinishProcess() {
  fflush(stdout);
  DaSetLogSink(nullptr);
  if (g_logFile) fclose(g_logFile);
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
  for (bool first = true; EngineBusy(interp); first = false) {
    // A run that outlasts its first slice loads the font configuration on the side; a short
    // text-only run ends before it would have been needed.
    if (!first) WarmUpFonts();
    if (TakeBreak()) {
      BreakRun(interp);
      return true;
    }
    if (s.view.IsInputing()) {
      auto result = s.stdinLines.Next(line);
      if (result != StdinLines::Result::kLine) {
        BreakRun(interp);
        return true;
      }
      s.view.Commit(line);
    } else if (IsPaused(interp)) {
      fflush(stdout);
      auto result = s.stdinLines.Next(line);  // a line is the touch; end of input releases at once
      if (result == StdinLines::Result::kBreak) {
        BreakRun(interp);
        return true;
      }
      ReleasePause(interp);
    } else if (IsSleeping(interp)) {
      Nap(interp);
    } else {
      s.view.Redraw();  // as the screen would after RETINA, before the next slice
      RunSlice(interp);
      // A run that cannot advance (an empty program list) waits like any other for the break.
      if (IsStalled(interp)) Nap(interp);
    }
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

}  // namespace

int RunProgramFile(const CliOptions& options) {
  std::ifstream in(options.file, std::ios::binary);
  if (!in) {
    fprintf(stderr, "brindle: cannot read %s: %s\n", options.file.c_str(), strerror(errno));
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  SetUpProcess(options);
  if (!options.screenshot.empty()) WarmUpFonts();  // the screenshot will show the text
  auto session = std::make_unique<Session>(options, options.file);
  SetProgramText(session->interp, text.str());
  StartRun(session->interp);
  bool broke = Drive(*session);
  if (!options.noSound) WaitForMusic(*session);  // silent music is not worth waiting for
  SaveScreenshot(options, session->view);
  FinishProcess();
  if (session->shell.failed) return 1;
  return broke ? 2 : 0;
}

int RunConsole(const CliOptions& options) {
  SetUpProcess(options);
  auto session = std::make_unique<Session>(options, "");
  Engine& interp = session->interp;
  std::string line;
  for (;;) {
    Drive(*session);
    if (TakeBreak()) {
      BreakRun(interp);
      continue;
    }
    if (!session->view.IsInputing()) session->view.Input(false);
    WarmUpFonts();  // while the console waits for a line
    auto result = session->stdinLines.Next(line);
    if (result == StdinLines::Result::kEnd) break;
    if (result == StdinLines::Result::kBreak) {
      BreakRun(interp);
      continue;
    }
    session->view.Commit(line);
  }
  SaveScreenshot(options, session->view);
  FinishProcess();
  return 0;
}
