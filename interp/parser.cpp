// The program list: one command per editor line, with block levels for the control-flow scans
// and a label table for GOTO, GOSUB and RESTORE.
#include "interp/parser.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "dalib/da_string.h"
#include "interp/engine.h"
#include "interp/executors.h"
#include "interp/interpreter.h"
#include "interp/tokenizer.h"

namespace {

constexpr size_t kEditorLineSize = 1024;

void AddCommand(Interpreter& interp, std::string_view text) {
  Command* command = interp.commands.Append();
  command->text.assign(text);
  Tokenize(interp, *command);
  CapitalizeCommandTokens(interp, *command);
  command->tokens.ShrinkToFit();
  interp.programTokens += command->tokens.Count();
}

bool IsLineNumberLabel(const Command& command) {
  return command.tokens.Count() > 0 && command.tokens[0].type == kKeyword &&
         command.tokens[0].keywordId == kIdLabel;
}

bool IsEmptyCommand(const Command& command) {
  return command.tokens.Count() == 0 && command.text.empty();
}

void AddLabel(Interpreter& interp, const std::string& name, size_t length, int32_t index) {
  Label* label = interp.labels.Append();
  size_t n = length < sizeof label->name - 1 ? length : sizeof label->name - 1;
  memcpy(label->name, name.data(), n);
  label->name[n] = 0;
  label->commandIndex = index;
  interp.labelIndex.emplace(HashName(label->name), interp.labels.Count() - 1);  // the first one wins
}

}  // namespace

bool ParseTextToCommands(Interpreter& interp, std::string_view text) {
  if (IsRunning(interp)) return true;
  interp.commands.Clear();
  interp.programTokens = 0;
  interp.current = nullptr;
  // ReadLine works on a terminated text: keep the caller's bytes up to the first NUL.
  std::string source(text.substr(0, text.find('\0')));
  char line[kEditorLineSize];
  // Room for every line at once: growing a list of millions of commands would hold two copies.
  int32_t lines = 0;
  for (const char* p = source.c_str(); (p = ReadLine(p, line, sizeof line)) != nullptr;)
    if (++lines > kMaxProgramLines) break;
  bool fits = lines <= kMaxProgramLines;
  if (fits) {
    interp.commands.Reserve(lines + 1);
    const char* p = source.c_str();
    while ((p = ReadLine(p, line, sizeof line)) != nullptr) {
      AddCommand(interp, line);
      if (interp.programTokens > kMaxProgramTokens) {
        fits = false;
        break;
      }
    }
  }
  if (!fits) {
    // Nothing half-loaded runs: the caller keeps the text and says why it was refused.
    interp.commands.Destroy();
    interp.programTokens = 0;
  }
  AddCommand(interp, "");
  ComputeLevels(interp);
  return fits;
}

bool ProgramHasRoomFor(const Interpreter& interp, const Command& command) {
  return interp.commands.Count() <= kMaxProgramLines &&
         interp.programTokens + command.tokens.Count() <= kMaxProgramTokens;
}

void ComputeLevels(Interpreter& interp) {
  ++interp.programGeneration;
  if (interp.rawLoad) return;
  DaArray<int32_t> stack(8);  // the level of each open block
  int32_t level = 0;
  for (Command& command : interp.commands) {
    switch (command.id) {
      case kIdFor:
      case kIdIf:
      case kIdWhile:
        command.level = level;
        *stack.Append() = level;
        ++level;
        break;
      case kIdElse:
        if (stack.Empty()) {
          level = command.level = 0;
          break;
        }
        level = command.level = stack.Back();
        ++level;
        break;
      case kIdNext:
      case kIdEndif:
      case kIdWend:
        if (stack.Empty()) {
          level = command.level = 0;
          break;
        }
        level = command.level = stack.Back();
        stack.Pop();
        break;
      default:
        command.level = level;
    }
  }
}

std::string CommandsToText(Interpreter& interp) {
  ComputeLevels(interp);
  std::string text;
  for (int32_t i = 0; i < interp.commands.Count(); ++i) {
    const Command& command = interp.commands[i];
    if (i > 0) text += '\n';
    text.append(static_cast<size_t>(command.level) * 4, ' ');
    text += command.text;
  }
  return text;
}

void Rebuild(Interpreter& interp) {
  if (interp.rawLoad) return;
  for (Command& command : interp.commands)
    CapitalizeCommandTokens(interp, command);
  ComputeLevels(interp);
}

void ScanLabels(Interpreter& interp) {
  ++interp.programGeneration;
  interp.labels.Clear();
  interp.labelIndex.clear();
  for (int32_t i = 0; i < interp.commands.Count(); ++i) {
    Command& command = interp.commands[i];
    interp.current = &command;
    if (command.tokens.Count() == 0) continue;
    const Token& first = command.tokens[0];
    if (first.type == kName && !first.text.empty() && first.text.back() == ':') {
      if (command.tokens.Count() == 1) {
        command.id = kIdLabel;
        AddLabel(interp, first.text, first.text.size() - 1, i);
      }
    } else if (first.type == kKeyword && first.keywordId == kIdLabel) {
      AddLabel(interp, first.text, first.text.size(), i);
    }
  }
  interp.tokenIndex = 0;
}

int32_t FindLabel(const Interpreter& interp, const char* text) {
  return FindLabel(interp, text, HashName(text));
}

int32_t FindLabel(const Interpreter& interp, const char* text, uint32_t hash) {
  // Names equal but for case have equal hashes, so a miss is final; a hit is checked, and a
  // different name with the same hash falls back to the scan in table order.
  auto hit = interp.labelIndex.find(hash);
  if (hit == interp.labelIndex.end()) return -1;
  if (hit->second < interp.labels.Count() && strcasecmp(interp.labels[hit->second].name, text) == 0)
    return interp.labels[hit->second].commandIndex;
  for (const Label& label : interp.labels)
    if (strcasecmp(label.name, text) == 0) return label.commandIndex;
  return -1;
}

void ClearProgram(Interpreter& interp) {
  ++interp.programGeneration;
  interp.commands.Clear();
  interp.programTokens = 0;
  interp.current = nullptr;
  interp.peerWait = false;
  ReleaseAllSprites(interp);
  if (interp.sound) interp.sound->StopAllMusic();
  if (interp.view) interp.view->UnlockOrientation();
}

bool EnterNumberedLine(Interpreter& interp, Command&& command) {
  CapitalizeCommandTokens(interp, command);
  int n = atoi(command.tokens.Count() ? command.tokens[0].text.c_str() : "0");
  bool numbered = false;
  int32_t replaced = -1;  // the line with the same number, if any
  int32_t insertAt = -1;
  for (int32_t i = 0; i < interp.commands.Count(); ++i) {
    const Command& existing = interp.commands[i];
    if (!IsLineNumberLabel(existing)) continue;
    numbered = true;
    int m = atoi(existing.tokens[0].text.c_str());
    if (m == n) {
      replaced = insertAt = i;
      break;
    }
    if (m < n) insertAt = i + 1;
  }
  bool inserts = command.tokens.Count() > 1;
  int64_t removedTokens = replaced >= 0 ? interp.commands[replaced].tokens.Count() : 0;
  // A program typed line by line stays within the bounds of one read from a file, and a line that
  // would take it past them is refused before anything changes.
  if (inserts) {
    int32_t count = interp.commands.Count() - (replaced >= 0 ? 1 : 0);
    int32_t at = insertAt >= 0 ? insertAt : numbered ? 0 : count;
    // The empty command after the last line break is no line of its own, unless the new line
    // goes in after it.
    int32_t last = interp.commands.Count() - 1;
    if (last == replaced) --last;
    bool endsEmpty = at < count && IsEmptyCommand(interp.commands[last]);
    int32_t lines = count + 1 - (endsEmpty ? 1 : 0);
    if (lines > kMaxProgramLines ||
        interp.programTokens - removedTokens + command.tokens.Count() > kMaxProgramTokens)
      return false;
  }
  // Removing or inserting moves commands in memory: current must not point at a moved one.
  interp.current = nullptr;
  ++interp.programGeneration;
  if (replaced >= 0) {
    interp.programTokens -= removedTokens;
    interp.commands.RemoveAt(replaced);
  }
  if (inserts) {
    int32_t at = insertAt >= 0 ? insertAt : numbered ? 0 : interp.commands.Count();
    interp.programTokens += command.tokens.Count();
    *interp.commands.InsertAt(at) = std::move(command);
  }
  Rebuild(interp);
  return true;
}
