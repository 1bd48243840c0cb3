/*
 * Applies the command-line options to a new engine and its store, routes the diagnostic log, and
 * hands a program file's text to the engine. OpenLog and CloseLog share g_logFile: CloseLog closes
 * only a file that OpenLog opened, never stderr.
 */
#include "app/cli_session.h"

#include <cstdio>
#include <cstdlib>

#include "app/store/console_store.h"
#include "dalib/da_log.h"

namespace {

FILE* g_logFile = nullptr;

}  // namespace

void ApplyEngineOptions(Engine& engine, ConsoleStore& store, const CliOptions& options) {
  SetTrace(engine, options.trace);
  SetWalk(engine, options.walk);
  if (!options.paste.empty()) {
    ReadWholeFile(options.paste, store.clipboard);  // checked at start; a failure keeps what was read
  }
}

void OpenLog(const CliOptions& options) {
  if (options.log == "-") {
    DaSetLogSink(stderr);
  } else if (!options.log.empty()) {
    // A file that cannot be opened leaves the log off, with no message.
    g_logFile = fopen(options.log.c_str(), "w");
    if (g_logFile) DaSetLogSink(g_logFile);
  }
}

void CloseLog() {
  // The sink is dropped before the file closes, so no log line goes into a closed file.
  DaSetLogSink(nullptr);
  if (g_logFile) fclose(g_logFile);
  g_logFile = nullptr;
}

bool SetProgramFromFile(Engine& engine, const CliOptions& options, const std::string& text) {
  if (SetProgramText(engine, text)) return true;
  fprintf(stderr, "brindle: %s is too large: %s\n", options.file.c_str(), kProgramTooLarge);
  return false;
}
