// brindle: the command line. `run FILE` runs a program headless, `console` is immediate mode on
// stdin/stdout; with no command the desktop window starts when a display is available (it is
// its own executable, brindle-window, beside this one), else the console.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli_archive.h"
#include "app/cli_host.h"
#include "app/cli_options.h"
#include "brindle_version.h"

namespace {

// A bad command line is the caller's mistake: one line on stderr and status 2, as command-line
// tools do, so a script can tell it from a program that failed (1).
constexpr int kUsageError = 2;

int UsageError(const std::string& message) {
  fprintf(stderr, "brindle: %s (see brindle --help)\n", message.c_str());
  return kUsageError;
}

// A file named on the command line must be there, and be a file, before anything starts.
bool Readable(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang the check
  struct stat st;
  int problem = fd < 0 ? errno : fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (fd >= 0) close(fd);
  if (problem) error = "cannot read " + path + ": " + strerror(problem);
  return problem == 0;
}

bool DisplayAvailable() {
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const char* x11 = getenv("DISPLAY");
  return (wayland && *wayland) || (x11 && *x11);
}

// Replaces this process with the window; returns only when it cannot be started.
void ExecWindow(const CliOptions& options) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.find_last_of('/') + 1) + "brindle-window";
  if (access(path.c_str(), X_OK) != 0) return;
  std::vector<std::string> args{path};
  if (!options.documents.empty()) args.insert(args.end(), {"--documents", options.documents});
  if (!options.log.empty() && options.log != "-") args.insert(args.end(), {"--log", options.log});
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
}

// Program text beyond this is refused before it is read: far more than any program typed or
// loaded, and a bound on what a mistaken file can cost.
constexpr off_t kMaxProgramBytes = off_t{64} << 20;

// A program file is a regular file of at most kMaxProgramBytes: a device or a pipe could be read
// without end. (A missing file or a directory was refused before, as unreadable.)
bool IsRunnableFile(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) {
    fprintf(stderr, "brindle: %s is not a regular file\n", file.c_str());
    return false;
  }
  if (st.st_size > kMaxProgramBytes) {
    fprintf(stderr, "brindle: %s is too large: a program holds at most 64 MB of text\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && IsArchiveCommand(argv[1])) return RunArchiveCommand(argc, argv);
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) return UsageError(error);
  if (options.help) {
    fputs(kCliUsage, stdout);
    return 0;
  }
  if (options.version) {
    puts("brindle " BRINDLE_VERSION);
    return 0;
  }
  for (const std::string* file : {&options.file, &options.paste}) {
    if (!file->empty() && !Readable(*file, error)) {
      fprintf(stderr, "brindle: %s\n", error.c_str());
      return kUsageError;
    }
  }
  if (!options.file.empty() && !IsRunnableFile(options.file)) return kUsageError;
  if (options.mode == CliOptions::Mode::kRun) return RunProgramFile(options);
  if (options.mode == CliOptions::Mode::kDefault && DisplayAvailable()) ExecWindow(options);
  return RunConsole(options);
}
