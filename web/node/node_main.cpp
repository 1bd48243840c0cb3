// The wasm engine on the command line under node: `brindle.js run FILE` and `brindle.js console`,
// driven as the native command line drives them (stdin lines feed INPUT, release PAUSE and
// listing pages, and are the console's commands; terminal text to stdout; the same exit
// statuses), so that the transcripts run against this build too. Files are the machine's own
// (node's file system); there is no sound, camera, tilt or peer, and no break by signal.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "app/cli_options.h"
#include "app/cli_session.h"
#include "app/cli_shell.h"
#include "app/cli_view.h"
#include "app/store/console_store.h"
#include "app/store/program_store.h"
#include "brindle_version.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"
#include "devices/accel_sources.h"
#include "interp/engine_host.h"

// Whether fd is a terminal: emscripten's own isatty says yes for every standard stream.
EM_JS(int, NodeIsTerminal, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });

namespace {

// Blocking lines of stdin.
class StdinLines {
 public:
  bool Next(std::string& line) {
    line.clear();
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line.assign(buffer_, 0, nl);
        buffer_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      if (ended_) {
        if (buffer_.empty()) return false;
        line.swap(buffer_);
        return true;
      }
      char chunk[4096];
      ssize_t n = read(0, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        usleep(1000);
      } else {
        ended_ = true;
      }
    }
  }

 private:
  std::string buffer_;
  bool ended_ = false;
};

struct Session {
  Session(const CliOptions& options, std::string file, bool reportLines)
      : accel(options.accel.empty() ? nullptr : MakeAccelSource(options.accel)),
        view(stdout, options.width, options.height, options.scale),
        shell(std::move(file), reportLines),
        engine(CreateEngine({.view = &view, .shell = &shell, .storage = &store, .accel = accel.get()},
                            options.seed)),
        interp(*engine) {
    if (!options.accel.empty() && !accel)
      fprintf(stderr, "brindle: cannot read the tilt readings in %s\n", options.accel.c_str());
    ApplyEngineOptions(interp, store, options);
  }
  std::unique_ptr<AccelSource> accel;  // recorded readings only: no sensor here
  CliView view;
  CliShell shell;
  ConsoleStore store;
  EnginePtr engine;
  Engine& interp;
  StdinLines stdinLines;
};

// Runs until nothing is left to wait for; end of input breaks a pending INPUT and releases a
// pause. True when the run was broken. There is no break by signal here and stdout is written as
// its buffer fills (by line on a terminal), so slices run back to back until the engine waits.
bool Drive(Session& s) {
  Engine& interp = s.interp;
  std::string line;
  const RunBudget budget{.slices = std::numeric_limits<int>::max(), .codeStretch = 4096};
  for (;;) {
    if (!s.view.Drawn()) s.view.Redraw();  // as the screen would after RETINA, before the next slice
    switch (RunUntilHostNeeded(interp, budget)) {
      case HostNeed::kEnded:
        return false;
      case HostNeed::kInput:
        if (!s.stdinLines.Next(line)) {
          BreakRun(interp);
          return true;
        }
        s.view.Commit(line);
        break;
      case HostNeed::kPause:
      case HostNeed::kListing:
        fflush(stdout);
        s.stdinLines.Next(line);  // a line is the touch; end of input releases at once
        ReleasePause(interp);
        break;
      case HostNeed::kSleep: {
        fflush(stdout);
        double left = SleepUntil(interp) - Now();
        if (left > 0) usleep(static_cast<useconds_t>(std::fmin(left, 0.05) * 1e6));
        break;
      }
      case HostNeed::kStalled:
        EndRun(interp);  // an empty program list has nothing to wait for
        break;
      case HostNeed::kPeer:  // no peer link in this build: nothing will stir it
      case HostNeed::kBudget:
        break;
    }
  }
}

void SetUpProcess(const CliOptions& options) {
  // A terminal gets each line as it is printed; pipes and files get whole blocks.
  static char buffer[1 << 16];
  setvbuf(stdout, buffer, NodeIsTerminal(1) ? _IOLBF : _IOFBF, sizeof buffer);
  SetUpStorage(options.documents, BRINDLE_SOURCE_DIR);
  // node is the executable here: the resources are the source tree's.
  if (DaFileResourcesDir().empty()) DaFileSetResourcesDir(BRINDLE_SOURCE_DIR "/resources");
  ConvertLegacyFiles();
  OpenLog(options);
}

void FinishProcess(const CliOptions& options, CliView& view) {
  fflush(stdout);
  if (!options.screenshot.empty() && !view.SaveScreenshot(options.screenshot.c_str()))
    fprintf(stderr, "brindle: cannot write the screenshot %s\n", options.screenshot.c_str());
  CloseLog();
}

int RunFile(const CliOptions& options) {
  if (!ScreenFits(options)) return 2;
  std::string text;
  if (!ReadProgramFile(options.file, text)) return 2;
  SetUpProcess(options);
  Session s(options, options.file, true);
  if (!SetProgramFromFile(s.interp, options, text)) {
    FinishProcess(options, s.view);
    return 2;
  }
  StartRun(s.interp);
  bool broke = Drive(s);
  FinishProcess(options, s.view);
  if (s.shell.failed) return 1;
  return broke ? 2 : 0;
}

int RunConsole(const CliOptions& options) {
  if (!ScreenFits(options)) return 2;
  std::string program;
  if (!options.file.empty() && !ReadProgramFile(options.file, program)) return 2;
  SetUpProcess(options);
  Session s(options, "", false);
  if (!options.file.empty() && !SetProgramFromFile(s.interp, options, program)) {
    FinishProcess(options, s.view);
    return 2;
  }
  std::string line;
  for (;;) {
    Drive(s);
    if (!s.view.IsInputing()) s.view.Input(false);
    if (!s.stdinLines.Next(line)) break;
    s.view.Commit(line);
  }
  FinishProcess(options, s.view);
  return 0;
}

// What needs a device this build does not have is refused up front. There is no camera here
// either: --camera reads as a camera that is not there.
bool Unsupported(const CliOptions& options, std::string& what) {
  if (!options.peer.empty() || !options.listen.empty()) what = "--peer and --listen";
  return !what.empty();
}

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) {
    fprintf(stderr, "brindle: %s (see brindle --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    fputs(kCliUsage, stdout);
    return 0;
  }
  if (options.version) {
    puts("brindle " BRINDLE_VERSION);
    return 0;
  }
  if (Unsupported(options, error)) {
    fprintf(stderr, "brindle: %s: not in the browser build\n", error.c_str());
    return 2;
  }
  try {
    return options.mode == CliOptions::Mode::kRun ? RunFile(options) : RunConsole(options);
  } catch (const DaError& failure) {
    fflush(stdout);
    fprintf(stderr, "brindle: %s\n", failure.Format().c_str());
    return 1;
  }
}
