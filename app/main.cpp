// brindle: the command line. `run FILE` runs a program headless, `console` is immediate mode on
// stdin/stdout; with no command the console starts (until the desktop shell exists).
#include <cstdio>
#include <string>

#include "app/cli_host.h"
#include "app/cli_options.h"

int main(int argc, char** argv) {
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(argc, argv, options, error)) {
    fprintf(stderr, "brindle: %s\n%s", error.c_str(), kCliUsage);
    return 2;
  }
  if (options.mode == CliOptions::Mode::kRun) return RunProgramFile(options);
  return RunConsole(options);
}
