#include "app/gui/code_panel.h"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/gui/engine_link.h"
#include "app/gui/save_as_panel.h"
#include "app/gui/save_load_panel.h"
#include "app/gui/syntax_colors.h"
#include "app/gui/test_hooks.h"

namespace {

// ASCII letters only change case: the search ignores the case of nothing else.
QString AsciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 32);
  }
  return out;
}

}  // namespace

CodePanel::CodePanel(EngineLink& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  toolBar_ = new QToolBar(this);
  editor_ = new CodeEditor(this);
  status_ = new QLabel(this);
  status_->setContentsMargins(6, 2, 6, 2);
  layout->addWidget(toolBar_);
  layout->addWidget(editor_, 1);
  layout->addWidget(status_);

  new SyntaxColors(editor_->document());

  auto add = [this](const QString& label, const QString& tip, auto slot) {
    QAction* action = toolBar_->addAction(label, this, slot);
    action->setToolTip(tip);
    return action;
  };
  add(tr("Run"), tr("Run the program (Ctrl+R)"), [this] {
    if (onRun) onRun();
  });
  add(tr("Break"), tr("Stop the program (Ctrl+. or Esc)"), [this] {
    if (onBreak) onBreak();
  });
  toolBar_->addSeparator();
  add(tr("Load"), tr("Load a program from a code slot or the samples"), [this] { OpenLoadPanel(false); });
  add(tr("Save"), tr("Save the program in a code slot (Ctrl+S)"), [this] { OpenLoadPanel(true); });
  add(tr("Clear"), tr("Clear the program"), [this] { AskToClear(); });
  toolBar_->addSeparator();
  // Greyed out while there is nothing to take back or to do again.
  QAction* undo =
      add(tr("Undo"), tr("Undo (Ctrl+Z), also a Clear or a loaded program"), [this] { editor_->undo(); });
  QAction* redo = add(tr("Redo"), tr("Redo (Ctrl+Y)"), [this] { editor_->redo(); });
  undo->setEnabled(false);
  redo->setEnabled(false);
  connect(editor_, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
  connect(editor_, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
  add(tr("Help"), tr("The language reference (F1)"), [this] {
    if (onHelp) onHelp();
  });
  add(tr("Recalibrate"), tr("Take the present tilt as level"), [this] { engine_.RecalibrateTilt(); });
  toolBar_->addSeparator();
  search_ = new QLineEdit(toolBar_);
  search_->setPlaceholderText(tr("Find (Ctrl+F)"));
  search_->setToolTip(tr("Return or F3: the next match; Shift+F3: the one before"));
  search_->setClearButtonEnabled(true);
  search_->setMaximumWidth(220);
  toolBar_->addWidget(search_);
  // Return finds the next match and stays in the field: it never reaches the program.
  connect(search_, &QLineEdit::returnPressed, this, [this] { Search(search_->text()); });
  auto findKey = [this](const QKeySequence& keys, bool backwards) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, backwards] { FindAgain(backwards); });
  };
  findKey(QKeySequence(Qt::Key_F3), false);
  findKey(QKeySequence(Qt::CTRL | Qt::Key_G), false);
  findKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), true);
  findKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), true);

  connect(editor_, &CodeEditor::wordEnded, this, &CodePanel::OnWordEnded);
  connect(editor_, &CodeEditor::pasted, this, [this] {
    // Pasted code is capitalised and indented at once; a later timer finds nothing to do.
    parseNotBefore_ = 0;
    ParseWhenDue();
  });
  connect(editor_, &CodeEditor::editingBegins, this, [this] {
    // Editing the program ends a run of it.
    if (engine_.IsRunning()) engine_.EndRun();
  });
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &CodePanel::UpdateStatus);
  connect(editor_, &QPlainTextEdit::blockCountChanged, this, &CodePanel::UpdateStatus);
  UpdateStatus();
}

void CodePanel::UpdateStatus() {
  QTextCursor cursor = editor_->textCursor();
  status_->setText(tr("Line %1 of %2, column %3")
                       .arg(cursor.blockNumber() + 1)
                       .arg(editor_->blockCount())
                       .arg(cursor.positionInBlock() + 1));
}

void CodePanel::OnWordEnded() {
  // Earlier timers of a burst of typing find the time moved on and do nothing.
  parseNotBefore_ = EngineLink::Now() + kParseDelayMs / 1000.0;
  QTimer::singleShot(kParseDelayMs, this, &CodePanel::ParseWhenDue);
}

void CodePanel::ParseWhenDue() {
  // A timer may fire a hair early against the wall clock: allow for it.
  if (EngineLink::Now() + 0.005 < parseNotBefore_) return;
  if (engine_.IsRunning()) return;
  if (!ParseText()) return;
  WriteProgramText(RewriteCause::kTyping);  // or the paste it follows
}

bool CodePanel::ParseText(bool insist) {
  if (engine_.IsRunning()) return true;
  QString text = editor_->toPlainText();
  // A last line of blanks is the indentation the rewrite gives the closing empty command; read as
  // a command of its own it would add one more empty line at every rewrite inside an open block.
  qsizetype lastBreak = text.lastIndexOf('\n');
  if (lastBreak >= 0 && text.mid(lastBreak + 1).trimmed().isEmpty()) text.truncate(lastBreak + 1);
  // The program as it was, for a text that is refused: saving it then (the automatic save
  // included) keeps the last program that fitted instead of an empty one.
  std::string previous = engine_.ProgramText();
  if (engine_.SetProgramText(text.toStdString())) {
    refused_ = false;
    return true;
  }
  engine_.SetProgramText(previous);
  bool again = refused_;
  refused_ = true;
  refusedProgram_ = QString::fromStdString(previous);
  if ((!again || insist) && !tooLargeAlert_) ShowTooLarge();
  return false;
}

void CodePanel::ShowTooLarge() {
  // As the command line says it of a file; the alert is the one foundation errors use.
  auto* box = new QMessageBox(QMessageBox::Critical, tr("Error"),
                              tr("The program is too large: %1").arg(QString::fromUtf8(kProgramTooLarge)),
                              QMessageBox::Cancel, this);
  box->setObjectName(QStringLiteral("tooLargeAlert"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  tooLargeAlert_ = box;
  if (!HookNoDialogs()) box->open();
}

void CodePanel::WriteProgramText(RewriteCause cause) {
  QString text = QString::fromStdString(engine_.ProgramText());
  if (refused_) {
    if (text == refusedProgram_) return;  // the editor's text stays until it fits
    refused_ = false;                     // the program changed elsewhere (LOAD, PASTE): it is shown
  }
  if (editor_->pasting) cause = RewriteCause::kPaste;
  editor_->pasting = false;
  if (text == editor_->toPlainText()) return;
  editor_->Rewrite(text, cause);
}

void CodePanel::ShowLoadedProgram() {
  refused_ = false;
  editor_->ReplaceProgram(QString::fromStdString(engine_.ProgramText()));
}

void CodePanel::ShowErrorLine(int index) {
  SelectLine(index);
  editor_->MarkLine(index);
}

void CodePanel::LoadCode(int slot, bool isCodeSlot) {
  if (slot == 100 && isCodeSlot) {
    engine_.LoadStartProgram();
  } else if (!engine_.LoadSlot(slot, isCodeSlot)) {
    QMessageBox::warning(this, tr("Error"), tr("The program could not be loaded."));
    return;
  }
  ShowLoadedProgram();
}

void CodePanel::SelectLine(int index) {
  editor_->setFocus();
  QTextBlock block = editor_->document()->findBlockByNumber(index);
  // The line must end in a line break, as the line of a command always does.
  if (!block.isValid() || !block.next().isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock);
  editor_->setTextCursor(cursor);
  editor_->ensureCursorVisible();
}

bool CodePanel::Search(const QString& what, bool backwards) {
  if (engine_.CommandCount() == 0 || what.isEmpty()) return false;
  QString needle = AsciiUpper(what.left(255));
  QString text = AsciiUpper(editor_->toPlainText());
  QTextCursor cursor = editor_->textCursor();
  qsizetype found = -1;
  if (backwards) {
    int before = cursor.selectionStart() - 1;
    if (before >= 0) found = text.lastIndexOf(needle, before);
    if (found < 0) found = text.lastIndexOf(needle);
  } else {
    int start = cursor.selectionEnd();
    if (start < text.size()) found = text.indexOf(needle, start);
    if (found < 0) found = text.indexOf(needle, 0);
  }
  if (found < 0) return false;
  // The match is selected, the cursor right after it; the keys stay where they were typed.
  cursor.setPosition(static_cast<int>(found));
  cursor.setPosition(static_cast<int>(found + needle.size()), QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
  editor_->ensureCursorVisible();
  return true;
}

void CodePanel::FindAgain(bool backwards) {
  if (search_->text().isEmpty()) {
    search_->setFocus();
    return;
  }
  Search(search_->text(), backwards);
}

void CodePanel::ClearCode(bool paste) {
  // A run held on the Output tab would go on in a program that no longer exists.
  if (engine_.IsRunning()) engine_.EndRun();
  engine_.ClearProgram();
  if (paste) engine_.PasteProgram();
  engine_.ResetTerminalColors();
  ShowLoadedProgram();
}

void CodePanel::AskToClear() {
  auto* box = new QMessageBox(QMessageBox::Question, tr("Clear Code?"), tr("Please Confirm."),
                              QMessageBox::NoButton, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("clearAlert"));
  QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
  // Return and Escape keep the program: clearing takes a deliberate choice.
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  QPushButton* clear = box->addButton(tr("Clear"), QMessageBox::DestructiveRole);
  QPushButton* clearPaste = box->addButton(tr("Clear and Paste"), QMessageBox::AcceptRole);
  connect(box, &QMessageBox::buttonClicked, this, [this, clear, clearPaste](QAbstractButton* button) {
    if (button == clear) ClearCode(false);
    if (button == clearPaste) ClearCode(true);
  });
  box->open();
}

void CodePanel::OpenLoadPanel(bool saving) {
  ParseText();
  auto* panel = new SaveLoadPanel(!saving, this);
  slotPanel_ = panel;
  panel->onChosen = [this, saving](int slot, bool user, const QString& proposed) {
    if (!saving) {
      if (engine_.IsRunning()) engine_.EndRun();
      LoadCode(slot, user);
      return;
    }
    auto* saveAs = new SaveAsPanel(SaveAsPanel::kCodeSlot, proposed, this);
    saveAsPanel_ = saveAs;
    saveAs->onSave = [this, slot](const QString& name) {
      ParseText();
      // The editor keeps its text; only the copy in the slot failed.
      if (!engine_.SaveToSlot(slot, name.toStdString()))
        return tr("The program could not be saved in code slot %1.").arg(slot);
      return QString();
    };
    saveAs->open();
  };
  panel->open();
}
