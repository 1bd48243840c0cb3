// brindle: the command line. `run FILE` runs a program headless, `console` is immediate mode on
// stdin/stdout; with no command the desktop window starts when a display is available (it is
// its own executable, brindle-window, beside this one), else the console.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli_host.h"
#include "app/cli_options.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) {
    fprintf(stderr, "brindle: %s\n%s", error.c_str(), kCliUsage);
    return 2;
  }
  if (options.mode == CliOptions::Mode::kRun) return RunProgramFile(options);
  if (options.mode == CliOptions::Mode::kDefault && DisplayAvailable()) ExecWindow(options);
  return RunConsole(options);
}
