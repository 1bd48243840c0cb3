#include "dalib/da_log.h"

#include <cstdarg>
#include <cstring>

namespace {
FILE* g_sink = nullptr;
}

void DaSetLogSink(FILE* sink) { g_sink = sink; }
bool DaLogEnabled() { return g_sink != nullptr; }

void DaLog(const char* format, ...) {
  if (!g_sink) return;
  char line[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  size_t n = strlen(line);
  // One line per call: a format that already ends in a line break gets no second one.
  fputs(line, g_sink);
  if (n == 0 || line[n - 1] != '\n') fputc('\n', g_sink);
  fflush(g_sink);
}
