#pragma once
// The Code tab: the program's text with its tool bar (Run, Break, Load, Save, Clear, Help, Undo,
// Redo and a search field) and a status line. The text and the engine's program list are one
// program: the text is parsed 0.35 s after a word or line ends and written back canonically.

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <functional>

#include "app/gui/code_editor.h"
#include "app/gui/save_as_panel.h"
#include "app/gui/save_load_panel.h"

class EngineLink;

class CodePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kParseDelayMs = 350;

  CodePanel(EngineLink& engine, QWidget* parent = nullptr);

  CodeEditor& Editor() { return *editor_; }
  QLineEdit& SearchField() { return *search_; }
  QToolBar& ToolBar() { return *toolBar_; }
  QString Text() const { return editor_->toPlainText(); }

  // The editor text into the program list (not while a program runs). A text over the program's
  // bounds is refused: the program stays as it was, the editor keeps the text, and an alert says
  // why (once for a text refused again, unless insist). False when refused.
  bool ParseText(bool insist = false);
  // The alert of a refused text, while it is open.
  QMessageBox* TooLargeAlert() const { return tooLargeAlert_; }
  // The program list back into the editor, keeping the selection and the scroll position; the
  // cursor lands after regenerated indentation (a pending paste makes the cause kPaste).
  void WriteProgramText(RewriteCause cause = RewriteCause::kElsewhere);
  // A program the store just loaded: shown from the top.
  void ShowLoadedProgram();
  // A code slot (user) or a sample into the editor; slot 100 when empty falls back to sample 2.
  void LoadCode(int slot, bool isCodeSlot);
  // The cursor at the end of line index (from 0), scrolled into view.
  void SelectLine(int index);
  // The line of an error: selected, and marked until the next edit.
  void ShowErrorLine(int index);
  // Finds text (letter case ignored) after the selection, or before it, wrapping around; the match
  // is selected. True when found.
  bool Search(const QString& text, bool backwards = false);
  // F3, Ctrl+G, Shift+F3: the find field's text once more.
  void FindAgain(bool backwards);
  // The Clear alert's choices.
  void ClearCode(bool paste);
  void AskToClear();
  // The slot panel, to load from or save into (Load, Save and Ctrl+S).
  void OpenLoadPanel(bool saving);

  // The slot panel and the name panel after it, while they are open.
  SaveLoadPanel* SlotPanel() const { return slotPanel_; }
  SaveAsPanel* SaveAs() const { return saveAsPanel_; }

  std::function<void()> onRun, onBreak, onHelp;

 private:
  void OnWordEnded();
  void ParseWhenDue();
  void UpdateStatus();
  void ShowTooLarge();

  EngineLink& engine_;
  CodeEditor* editor_;
  QToolBar* toolBar_;
  QLineEdit* search_;
  QLabel* status_;
  double parseNotBefore_ = 0;
  QPointer<SaveLoadPanel> slotPanel_;
  QPointer<SaveAsPanel> saveAsPanel_;
  QPointer<QMessageBox> tooLargeAlert_;
  // Set while the editor holds a text the program could not take; the program then is
  // refusedProgram_, and writing it back would replace the user's text.
  bool refused_ = false;
  QString refusedProgram_;
};
