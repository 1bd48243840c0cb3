#pragma once
// The program store as the window uses it: the editor is shown the program whenever a storage
// command changes it, and the clipboard is the desktop's.

#include <functional>
#include <string>

#include "app/store/program_store.h"

class TTYView;

class GuiStore final : public ProgramStore {
 public:
  void RebuildEditor(Interpreter&) override {
    if (programChanged) programChanged();
  }
  void ResetTerminalColors(Interpreter&) override;
  void CopyToClipboard(Interpreter&, int32_t what) override;
  std::string ClipboardText() override;

  TTYView* view = nullptr;
  std::function<void()> programChanged;
};
