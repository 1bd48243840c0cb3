#pragma once
// The program store as the command line uses it: no editor, and a clipboard of its own (COPY
// fills it, PASTE reads it, --paste FILE preloads it).

#include <functional>
#include <string>

#include "app/store/program_store.h"

class ConsoleStore : public ProgramStore {
 public:
  // COPY / COPY TTY: the terminal's lines joined by line feeds; COPY GFX: the graphics layer as
  // a PNG. Like a desktop clipboard it holds one thing: a copy replaces what was there.
  void CopyToClipboard(Interpreter& interp, int32_t what) override;
  std::string ClipboardText() override { return clipboard; }
  // A loaded program starts with the default text and background colours.
  void ResetTerminalColors(Interpreter& interp) override;

  std::string clipboard;
  std::string clipboardPng;  // the picture COPY GFX took, for a later paste into a data file
  // What COPY TTY copies when set; otherwise the interpreter's terminal view is asked.
  std::function<std::string()> terminalText;
};

// Where this process keeps its files: the documents directory given (empty: the default, created
// here) and the resources next to the executable (../share/brindle), or the source tree's
// resources/ when the executable runs from its build folder.
void SetUpStorage(const std::string& documents, const char* sourceDir);
