// brindle: the command line. `run FILE` runs a program headless, `console` is immediate mode on
// stdin/stdout; with no command the console starts (until the desktop shell exists).
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/cli_host.h"
#include "app/cli_options.h"

namespace {

// Program text beyond this is refused before it is read: far more than any program typed or
// loaded, and a bound on what a mistaken file can cost.
constexpr off_t kMaxProgramBytes = off_t{64} << 20;

// `run` takes a regular file of at most kMaxProgramBytes: a directory would run as an empty
// program, and a device or a pipe could be read without end. What cannot be read at all is left
// to the run, which reports it.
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
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) {
    fprintf(stderr, "brindle: %s\n%s", error.c_str(), kCliUsage);
    return 2;
  }
  if (options.mode == CliOptions::Mode::kRun) {
    if (!IsRunnableFile(options.file)) return 2;
    return RunProgramFile(options);
  }
  return RunConsole(options);
}
