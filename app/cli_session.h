#pragma once
// What the command line does alike natively and in the wasm engine under node: the options a new
// engine takes, the log, and the program file's text handed to the engine.

#include <string>

#include "app/cli_options.h"
#include "interp/engine_host.h"

class ConsoleStore;

// --trace, --walk, --paste (the store's clipboard) and --seed.
void ApplyEngineOptions(Engine& engine, ConsoleStore& store, const CliOptions& options);
// --log: the log to stderr ("-") or into a file, until CloseLog.
void OpenLog(const CliOptions& options);
void CloseLog();
// The program file's text as the program; false (with the reason on stderr) when it holds more
// than a program may.
bool SetProgramFromFile(Engine& engine, const CliOptions& options, const std::string& text);
