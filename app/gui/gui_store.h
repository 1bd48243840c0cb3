#pragma once
// The program store as the window uses it: the editor is shown the program whenever a storage
// command changes it, and the clipboard is the desktop's.

#include <functional>
#include <string>

#include "app/store/program_store.h"

class QWidget;
class TTYView;

class GuiStore final : public ProgramStore {
 public:
  void RebuildEditor(Interpreter&) override {
    if (programChanged) programChanged();
  }
  void ResetTerminalColors(Interpreter&) override;
  void CopyToClipboard(Interpreter&, int32_t what) override;
  std::string ClipboardText() override;
  // EMAIL through the user's mail client, AIRPRINT through the print dialog; what fails is said
  // on the terminal.
  bool CanSendMail() override;
  void SendMail(const std::string& subject, const std::string& body) override;
  bool CanPrint() override { return true; }
  void PrintTerminal(Interpreter&) override;

  TTYView* view = nullptr;
  QWidget* window = nullptr;  // the parent of the print dialog
  std::function<void()> programChanged;
};
