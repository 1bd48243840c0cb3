#pragma once
// The command line's host: runs a program file or an immediate-mode session over stdin/stdout.

#include "app/cli_options.h"

// `brindle run FILE`: exit status 0 ended, 1 interpreter error, 2 break.
int RunProgramFile(const CliOptions& options);
// `brindle console`: one committed input line per stdin line; exit status 0.
int RunConsole(const CliOptions& options);
