// The Output tab as a person meets it on the offscreen platform: listings that wait for them, tilt
// from the arrow keys in both window shapes, the toolbar while a program runs, the terminal's
// layout and input field, and the window at phone sizes.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/data_files_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/store/console_store.h"
#include "dalib/da_file.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"
#include "tests/gui/window_fixture.h"

class OutputTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TTYView& Terminal() { return View().Terminal(); }

  // Types at a person's speed into whatever has the focus, then presses Return.
  void TypeSlowly(const QString& line) {
    QVERIFY(QTest::qWaitFor([this] { return View().Field().hasFocus(); }, 3000));
    QTest::keyClicks(QApplication::focusWidget(), line, {}, 150);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, {}, 150);
  }

  void ResizeView(int width, int height) {
    W().resize(width, height);
    QVERIFY(QTest::qWaitFor(
        [&] { return (View().width() > View().height()) == (width > height) && View().height() > 100; },
        2000));
  }

 private slots:
  void init() {
    NewDocuments();
    Open();
  }
  void cleanup() { Close(); }

  // The Return that typed LIST is not the key that goes on to the second page.
  void listHoldsItsFirstPage() {
    QString program;
    for (int i = 1; i <= 80; ++i)
      program += QString("PRINT %1\n").arg(i);
    W().SelectTab(MainWindow::kCodeTab);
    W().Code().Editor().setPlainText(program);
    W().SelectTab(MainWindow::kOutputTab);
    TypeSlowly("LIST");
    QVERIFY(WaitForTerminal("Touch Screen to Continue"));
    QTest::qWait(300);
    QVERIFY(W().Engine().IsListing());
    QVERIFY2(TerminalText().contains("LIST\nPRINT 1\nPRINT 2\n"), qPrintable(TerminalText()));
    // A key goes on.
    QTest::keyClick(&View(), Qt::Key_Space);
    QVERIFY(WaitForTerminal(QString("PRINT %1\n").arg(Terminal().MaxLines() - 3)));
    W().OnBreak();
  }
};

QTEST_MAIN(OutputTest)
#include "output_test.moc"
