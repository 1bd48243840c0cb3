// The Output tab as a person meets it on the offscreen platform: listings that wait for them, tilt
// from the arrow keys in both window shapes, the toolbar while a program runs, the terminal's
// layout and input field, and the window at phone sizes.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/data_files_panel.h"
#include "app/gui/help_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/gui/window_settings.h"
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
  // Each test opens the window itself: the first one needs the settings of a restart before.
  void init() { NewDocuments(); }
  void cleanup() { Close(); }

  // A window reopened on the Code tab prints its banner at the width the Output tab will have,
  // not the hidden page's. First in the suite: the banner is printed once per process.
  void bannerLaysOutAtTheRealWidth() {
    SaveWindowSettings(700, 500, MainWindow::kCodeTab, 0);
    Open();
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kCodeTab));
    QCOMPARE(QString(Terminal().Line(1)), QString("A BASIC for the desktop and touch screens."));
    double width = Terminal().ScreenWidth();
    W().SelectTab(MainWindow::kOutputTab);
    QVERIFY(QTest::qWaitFor([this] { return View().isVisible(); }, 2000));
    QCOMPARE(Terminal().ScreenWidth(), width);
  }

  // The Return that typed LIST is not the key that goes on to the second page.
  void listHoldsItsFirstPage() {
    Open();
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

  // An arrow held rolls a marble the way it points on the screen in either window shape:
  // AccelX right, AccelY down the screen (each printed + 10, in halves of a g).
  void arrowsFollowTheScreen_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("reading");
    const QSize portrait(500, 900), landscape(900, 500);
    for (QSize size : {portrait, landscape}) {
      const char* shape = size == portrait ? "portrait" : "landscape";
      QTest::addRow("%s left", shape) << size << int(Qt::Key_Left) << "A=9,10";
      QTest::addRow("%s right", shape) << size << int(Qt::Key_Right) << "A=11,10";
      QTest::addRow("%s up", shape) << size << int(Qt::Key_Up) << "A=10,9";
      QTest::addRow("%s down", shape) << size << int(Qt::Key_Down) << "A=10,11";
    }
  }
  void arrowsFollowTheScreen() {
    QFETCH(QSize, window);
    QFETCH(int, key);
    QFETCH(QString, reading);
    Open();
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    ResizeView(window.width(), window.height());
    Run("WHILE ABS(AccelX) + ABS(AccelY) < 0.3\nSLEEP 0.02\nWEND\n"
        "PRINT \"A=\"; AccelX * 2 + 10; \",\"; AccelY * 2 + 10\n");
    QVERIFY(QTest::qWaitFor([this] { return QApplication::focusWidget() == &View(); }, 2000));
    QTest::keyPress(&View(), Qt::Key(key));
    QVERIFY2(WaitForTerminal(reading), qPrintable(TerminalText()));
    QTest::keyRelease(&View(), Qt::Key(key));
  }

  // Before anything leans it, the machine lies flat, face up.
  void tiltAtRestIsFlat() {
    Open();
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    Run("PRINT \"T=\"; AccelX; \",\"; AccelY; \",\"; AccelZ\n");
    QVERIFY2(WaitForTerminal("T=0,0,-1"), qPrintable(TerminalText()));
  }

  // The Marble Tilt sample leant up and right: the marble ends in that corner, whole on the
  // screen, however long it is held against the edges. Calibrated flat, run fast.
  void marbleStaysOnTheScreen() {
    Open();
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    QFile file(BRINDLE_SOURCE_DIR "/resources/samples/tilt.bas");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString sample = QString::fromUtf8(file.readAll());
    QVERIFY(sample.contains("SLEEP 0.02") && sample.contains("PRINT \"Last tilt"));
    sample.replace("SLEEP 0.02", "SLEEP 0.002");
    // ACCELCALIBRATE takes the flat machine as level over the commands that follow it: by the
    // twentieth frame it has, however slowly a loaded machine got there.
    sample.replace("NEXT FRAME", "IF FRAME = 20 THEN\nPRINT \"ROLLING\"\nENDIF\nNEXT FRAME");
    sample.replace("PRINT \"Last tilt",
                   "PRINT \"AT \"; X > ScreenWidth / 2; Y < ScreenHeight / 2; \" ON \"; "
                   "X >= R AND X <= ScreenWidth - R AND Y >= R AND Y <= ScreenHeight - R\n"
                   "PRINT \"Last tilt");
    Run(sample);
    QVERIFY2(WaitForTerminal("ROLLING", 10000), qPrintable(TerminalText()));
    View().SetPadLean(0.6f, 0.6f);
    QVERIFY2(WaitForTerminal("AT 11 ON 1", 10000), qPrintable(TerminalText()));
    View().SetPadLean(0, 0);
  }

  // Break can stop a run, a pause or an open input line, and is red while a program runs; Run
  // shows that one does.
  void toolbarShowsTheRun() {
    Open();
    QAction& run = W().Output().RunAction();
    QAction& stop = W().Output().BreakAction();
    auto redButton = [this, &stop] {
      QImage image = W().Output().ToolBar().widgetForAction(&stop)->grab().toImage();
      int red = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          QColor c = image.pixelColor(x, y);
          red += c.red() > 120 && c.green() < 60 && c.blue() < 60;
        }
      return red > image.width() * image.height() / 3;
    };
    QVERIFY(stop.isEnabled());  // the console's input line is open
    QAction& shot = W().Output().ScreenshotAction();
    QAction& help = W().Output().HelpAction();
    QVERIFY(!run.isChecked() && !redButton());
    QVERIFY(help.isVisible() && !shot.isVisible());
    Run("SLEEP 0.4\n");
    QVERIFY(W().Engine().IsRunning());
    QVERIFY(stop.isEnabled() && redButton());
    QVERIFY(shot.isVisible() && !help.isVisible());  // the camera while it runs
    QVERIFY(run.isChecked());
    QCOMPARE(run.text(), QString("Running..."));
    if (!qEnvironmentVariable("BRINDLE_SCREENSHOTS").isEmpty())
      W().grab().save(qEnvironmentVariable("BRINDLE_SCREENSHOTS") + "/window-running.png");
    QVERIFY(WaitForTerminal("OK", 3000));
    QVERIFY(QTest::qWaitFor([&] { return !run.isChecked(); }, 2000));
    QCOMPARE(run.text(), QString("Run"));
    QVERIFY(!redButton());
    QVERIFY(help.isVisible() && !shot.isVisible());
    help.trigger();
    QVERIFY(W().Help().isVisible());
    QVERIFY(W().Help().Browser().source().toString().endsWith("Immediate.html"));
    W().Help().hide();
    // Stopped by an error, with no input line open, there is nothing to break.
    Run("NEXT\n");
    QVERIFY(QTest::qWaitFor([this] { return W().Alert() != nullptr; }, 3000));
    QVERIFY(!stop.isEnabled());
    // The Output tab's own Run starts the program in the editor.
    W().SelectTab(MainWindow::kCodeTab);
    W().Code().Editor().setPlainText("PRINT \"FROM OUTPUT\"\n");
    W().SelectTab(MainWindow::kOutputTab);
    run.trigger();
    QVERIFY(WaitForTerminal("FROM OUTPUT\nOK"));
  }

  // A line re-entered with Up and committed keeps its place and text; only a line break is
  // printed for it, so what it prints comes right below it. COPY TTY run that way copies the
  // lines as they stand then.
  void reenteredLineOnlyBreaksTheLine() {
    Open();
    TypeLine("PRINT 5");
    QVERIFY(WaitForTerminal("PRINT 5\n5\nOK\n"));
    for (int i = 0; i < 3; ++i)
      QTest::keyClick(&View().Field(), Qt::Key_Up);
    QCOMPARE(View().Field().text(), QString("PRINT 5"));
    QTest::keyClick(&View().Field(), Qt::Key_Return);
    QVERIFY2(WaitForTerminal("PRINT 5\n5\nOK\n\n5\nOK\n"), qPrintable(TerminalText()));
    TypeLine("COPY TTY");
    QVERIFY(WaitForTerminal("COPY TTY\nOK\n"));
    for (int i = 0; i < 2; ++i)
      QTest::keyClick(&View().Field(), Qt::Key_Up);
    QCOMPARE(View().Field().text(), QString("COPY TTY"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&View().Field(), Qt::Key_Return);
    QVERIFY(WaitForTerminal("COPY TTY\nOK\n\nOK\n"));
    QVERIFY2(QGuiApplication::clipboard()->text().endsWith("\n5\nOK\nCOPY TTY\n\nOK\n"),
             qPrintable(QGuiApplication::clipboard()->text()));
  }

  // SLEEP typed at the console waits its time, as in a program, before the OK and the next prompt.
  void consoleSleepWaitsBeforeThePrompt() {
    Open();
    TypeLine("SLEEP 2");
    QTest::qWait(300);
    QVERIFY(!View().Field().isVisible());
    QVERIFY(TerminalText().endsWith("SLEEP 2\n"));
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 5000));
    QVERIFY(TerminalText().endsWith("SLEEP 2\nOK\n"));
    // A break ends it as it ends a program's: BREAK and the prompt, and no OK after.
    TypeLine("SLEEP 100");
    QVERIFY(QTest::qWaitFor([this] { return W().Output().BreakAction().isEnabled(); }, 3000));
    QVERIFY(!View().Field().isVisible());
    W().OnBreak();
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 3000));
    QTest::qWait(300);
    QVERIFY(TerminalText().endsWith("SLEEP 100\n\nBREAK\n"));
  }

  // A first start points to the program and Run; a run ends the hint, and a restart has none.
  void firstStartPointsToTheCodeAndRun() {
    Open();
    QLabel& hint = W().Output().FirstStartHint();
    QVERIFY(hint.isVisible());
    QVERIFY(hint.text().contains("Code") && hint.text().contains("Run"));
    emit hint.linkActivated("code");
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kCodeTab));
    W().SelectTab(MainWindow::kOutputTab);
    int height = View().height();
    Run("PRINT \"H=\"; ScreenHeight\n");
    QVERIFY(!hint.isVisible());
    QVERIFY(View().height() > height);
    QVERIFY(WaitForTerminal(QString("H=%1").arg(View().height())));
    W().close();
    window_.reset();
    Open();
    QVERIFY(!W().Output().FirstStartHint().isVisibleTo(&W().Output()));
  }

  // Text being typed looks as heavy as the same text once committed: the ink of the field's row
  // (right of the cursor box) against the ink of the terminal line it became.
  void typedTextHasTheTerminalsWeight() {
    Open();
    const QString text = "REM HHHH MMMM WWWW 8888";
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 2000));
    View().Field().setText(text);
    View().Field().deselect();
    View().Field().setCursorPosition(0);
    QRect field = View().Field().geometry();
    auto ink = [this](QRect area) {
      QImage image = View().grab().toImage();
      double sum = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          sum += image.pixelColor(x, y).greenF();
      return sum;
    };
    int lineHeight = Terminal().LineHeight();
    int row = Terminal().LineCount() - 1;
    int top = Terminal().Edge() + lineHeight * row;
    double typed = ink(QRect(field.x() + 2, top, View().width() - field.x() - 2, lineHeight));
    QTest::keyClick(&View().Field(), Qt::Key_Return);
    QVERIFY(WaitForTerminal(text + "\nOK"));
    QCOMPARE(QString(Terminal().Line(row)), text);
    View().ComposeNow();
    double committed = ink(QRect(0, top, View().width(), lineHeight));
    QVERIFY2(typed > committed * 0.85 && typed < committed * 1.15,
             qPrintable(QString("typed %1, committed %2").arg(typed).arg(committed)));
  }
};

QTEST_MAIN(OutputTest)
#include "output_test.moc"
