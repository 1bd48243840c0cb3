#pragma once
// StorageHost: what the storage statements need from the application. The program store
// (drives, code slots, the program index) comes from app/store; the editor, clipboard, mail and
// printing from the host that owns them (GUI or command line). Set on interp.files.host.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interp/engine_host.h"

class StorageHost {
 public:
  virtual ~StorageHost() = default;

  // Program store. Names are without drive prefix; drives are 'A' or 'B'.
  virtual bool SaveProgram(Interpreter&, char drive, const char* name, const char* title) = 0;
  // raw: texts unchanged, not tokenized, level 0 (LIST and EMAIL of a named program).
  virtual bool LoadProgram(Interpreter&, char drive, const char* name, bool userIndex) = 0;
  virtual void AddProgramEntry(char drive, const char* name, const char* title) = 0;
  virtual bool RemoveProgramEntry(const char* name, char drive) = 0;
  virtual bool SaveToSlot(Interpreter&, int32_t slot, const char* title) = 0;
  virtual bool LoadSlot(Interpreter&, int32_t slot, bool user) = 0;
  // The listed names of a drive in index order, code slots left out.
  virtual std::vector<std::string> ProgramNames(char drive) = 0;
  // RENAME: false when the first program is not listed.
  virtual bool RenameProgram(char drive1, const char* name1, char drive2, const char* name2) = 0;
  // COPY: false when the first program's file does not exist.
  virtual bool CopyProgram(char drive1, const char* name1, char drive2, const char* name2) = 0;

  // The editor. Without one the program list is the program and nothing needs showing.
  virtual void ParseEditorText(Interpreter&) {}
  virtual void RebuildEditor(Interpreter&) {}
  virtual void ResetTerminalColors(Interpreter&) {}

  // Clipboard (0 the terminal text, 1 the graphics layer), mail and printing.
  virtual void CopyToClipboard(Interpreter&, int32_t /*what*/) {}
  virtual std::string ClipboardText() { return {}; }
  virtual bool CanSendMail() { return false; }
  virtual void SendMail(const std::string& /*subject*/, const std::string& /*body*/) {}
  virtual bool CanPrint() { return false; }
  virtual void PrintTerminal(Interpreter&) {}
};

// The view the engine prints to (null without one): for a store that copies the terminal or the
// graphics layer, or resets the terminal's colours.
View* StorageView(Interpreter& interp);

struct ProgramName {
  char drive = 'A';
  std::string name;  // without the drive prefix, at most 127 characters
};

// The documents file of a stored program or data file: "*^&" + drive letter + name.
std::string ProgramFilePath(char drive, const char* name);
// Drive prefix "A:", "b:/" ... taken off; with the extension rule ".bas" is appended to a name
// without '.' when no program file of the name exists on its drive. A name that is empty after
// the prefix, or holds a control byte, comes back empty.
ProgramName NormalizeProgramName(char currentDrive, const char* name, bool withExtension);
// "__code_slot_%d.bas"
std::string CodeSlotName(int32_t slot);
// PASTE: clipboard text to command texts, one statement each, one-line IFs made blocks. Stops
// once more than maxCommands are made, so a clipboard too large for a program costs little.
std::vector<std::string> PasteCommandTexts(std::string_view text, size_t maxCommands = SIZE_MAX);
