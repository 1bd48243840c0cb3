#pragma once
// The execution engine: construction, time slices, dispatch, starting, ending and breaking a run,
// and immediate mode.

#include <string_view>

#include "interp/command.h"

struct Interpreter;

void InitInterpreter(Interpreter& interp);
bool IsRunning(const Interpreter& interp);
void StartRun(Interpreter& interp);
void RunSlice(Interpreter& interp);
void Step(Interpreter& interp);
int Dispatch(Interpreter& interp, Command& command);
void EndRun(Interpreter& interp);
void BreakRun(Interpreter& interp);

// A line committed at the console's input line. It answers an INPUT typed at the console, or,
// when no program runs, is executed at once or entered as a numbered line.
void ImmediateLine(Interpreter& interp, std::string_view line);
// Completes a program's INPUT: echo the typed line, assign it.
void CompleteInput(Interpreter& interp);
void AssignFromText(Interpreter& interp, const char* text);
// Tokenizes and dispatches a statement built at run time, keeping the current command and token.
void DispatchText(Interpreter& interp, const char* text);

// Wall-clock time in seconds since 1970.
double Now();
