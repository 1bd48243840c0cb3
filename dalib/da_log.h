#pragma once
// The diagnostic log: one printf-style function, one line per call, no levels. It is off until a
// sink is set (the command line's --log option, or the GUI), so terminal output stays clean.

#include <cstdio>

void DaLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends log lines to the given stream (null turns the log off). The stream is not closed.
void DaSetLogSink(FILE* sink);
bool DaLogEnabled();
