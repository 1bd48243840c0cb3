#pragma once
// The program model: editor text to the command list and back, block levels, labels, and
// numbered lines typed at the console.

#include <string>
#include <string_view>

#include "interp/command.h"
#include "interp/engine_host.h"  // ClearProgram

struct Interpreter;

// Rebuilds the program list from a program's text: one command per line, always ending with an
// empty command. Does nothing while a program runs. False when the text holds more than a program
// may (kMaxProgramLines, kMaxProgramTokens): the program is then left empty.
bool ParseTextToCommands(Interpreter& interp, std::string_view text);
// A line of a program being loaded: false, with nothing added, when the program would grow past
// its bounds.
bool ProgramHasRoomFor(const Interpreter& interp, const Command& command);
// The program as editor text: four spaces of indentation per block level, lines joined by "\n".
std::string CommandsToText(Interpreter& interp);
// Re-capitalizes every command and recomputes the levels (skipped while rawLoad is set).
void Rebuild(Interpreter& interp);
void ComputeLevels(Interpreter& interp);
void ScanLabels(Interpreter& interp);
// Command index of the first label named text (case-insensitive), or -1.
int32_t FindLabel(const Interpreter& interp, const char* text);
// The same with the text's HashName already known (a token's hash).
int32_t FindLabel(const Interpreter& interp, const char* text, uint32_t hash);
// Inserts, replaces or deletes the numbered line typed at the console; takes over the command.
// False, with the program unchanged, when the line would take the program past its bounds
// (kMaxProgramLines, kMaxProgramTokens).
bool EnterNumberedLine(Interpreter& interp, Command&& command);
