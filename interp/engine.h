#pragma once
// The execution engine inside interp/: construction, single steps, dispatch, and what the
// executors share with immediate mode. Hosts use engine_host.h (StartRun, RunSlice, BreakRun,
// EndRun, IsRunning and Now are declared there).

#include <string_view>

#include "interp/command.h"
#include "interp/engine_host.h"

struct Interpreter;

// Sets the null seams where none is set and resets the run state.
void InitInterpreter(Interpreter& interp);
void Step(Interpreter& interp);
// RunSlice, true when the slice ended because its budget ran out inside a run of compiled commands: the next
// command is compiled too, and nothing that the checks between slices or before a slice's first
// command read has changed since the slice began.
bool RunSliceInCode(Interpreter& interp);
// Goes on with such a run of compiled commands for at most budget commands, with no checks between them;
// true when all of them ran (the run of compiled commands goes on).
bool ContinueCode(Interpreter& interp, int budget);
int Dispatch(Interpreter& interp, Command& command);

// A line committed at the console's input line. It answers an INPUT typed at the console, or,
// when no program runs, is executed at once or entered as a numbered line.
void ImmediateLine(Interpreter& interp, std::string_view line);
// A line typed at the console waits as a program would before its OK and the next prompt: OPEN
// "wifi" for the peer picker, INPUT # from the link for a message, SLEEP for its time; a break
// ends it (BreakRun). ImmediateWaitOver is one pass of that wait: true once it has ended (the OK
// printed).
bool ImmediateLineWaits(const Interpreter& interp);
bool ImmediateWaitOver(Interpreter& interp);
// Completes a program's INPUT: echo the typed line, assign it.
void CompleteInput(Interpreter& interp);
void AssignFromText(Interpreter& interp, const char* text);
// Tokenizes and dispatches a statement built at run time, keeping the current command and token.
void DispatchText(Interpreter& interp, const char* text);
