#pragma once
// The program store as the command line uses it: no editor, and a clipboard of its own (COPY
// fills it, PASTE reads it, --paste FILE preloads it).

#include <functional>
#include <string>

#include "app/store/program_store.h"

class ConsoleStore : public ProgramStore {
 public:
  void CopyToClipboard(Interpreter& interp, int32_t what) override;
  std::string ClipboardText() override { return clipboard; }

  std::string clipboard;
  std::function<std::string()> terminalText;  // what COPY TTY copies; empty without a terminal
};

// Where this process keeps its files: the documents directory given (empty: the default, created
// here) and the resources next to the executable (../share/brindle), or the source tree's
// resources/ when the executable runs from its build folder.
void SetUpStorage(const std::string& documents, const char* sourceDir);
