#pragma once
// What the window's Qt Test suites share: a documents folder of its own for each test, the main
// window opened on it, and the ways the tests run a program and read or type at the terminal.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/store/console_store.h"
#include "terminal/tty_view.h"

class WindowFixture {
 protected:
  // A fresh documents folder, which the window's storage uses (a test's init()).
  void NewDocuments() {
    documents_ = std::make_unique<QTemporaryDir>();
    SetUpStorage(documents_->path().toStdString(), BRINDLE_SOURCE_DIR);
  }
  // The window shown and its terminal ready.
  void Open() {
    window_ = std::make_unique<MainWindow>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QVERIFY(QTest::qWaitFor([this] { return W().TerminalReady(); }, 3000));
  }
  // A test's cleanup(): the window goes before the folder it uses.
  void Close() {
    window_.reset();
    documents_.reset();
  }

  MainWindow& W() { return *window_; }
  OutputView& View() { return W().Output().View(); }
  QString TerminalText() { return QString::fromStdString(View().Terminal().TerminalText()); }
  bool WaitForTerminal(const QString& text, int ms = 3000) {
    return QTest::qWaitFor([&] { return TerminalText().contains(text); }, ms);
  }
  QString Doc(const QString& name) { return QDir(documents_->path()).filePath(name); }

  // Puts a program in the editor (as if typed and parsed) and runs it.
  void Run(const QString& program) {
    W().SelectTab(MainWindow::kCodeTab);
    W().Code().Editor().setPlainText(program);
    W().OnRun();
  }

  // Types a line into the open terminal field and presses Return.
  void TypeLine(const QString& line) {
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 3000));
    View().Field().setText(line);
    QTest::keyClick(&View().Field(), Qt::Key_Return);
  }

  std::unique_ptr<QTemporaryDir> documents_;
  std::unique_ptr<MainWindow> window_;
};
