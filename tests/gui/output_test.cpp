// The Output tab as a person meets it on the offscreen platform: listings that wait for them, tilt
// from the arrow keys in both window shapes, the toolbar while a program runs, the terminal's
// layout and input field, and the window at phone sizes.
#include <QApplication>
#include <QClipboard>
#include <QFile>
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
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    QFETCH(QSize, window);
    QFETCH(int, key);
    QFETCH(QString, reading);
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
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    Run("PRINT \"T=\"; AccelX; \",\"; AccelY; \",\"; AccelZ\n");
    QVERIFY2(WaitForTerminal("T=0,0,-1"), qPrintable(TerminalText()));
  }

  // The Marble Tilt sample leant up and right: the marble ends in that corner, whole on the
  // screen, however long it is held against the edges. Calibrated flat, run fast.
  void marbleStaysOnTheScreen() {
    if (W().Engine().HasTiltSensor()) QSKIP("this machine has an accelerometer");
    QFile file(BRINDLE_SOURCE_DIR "/resources/samples/tilt.bas");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString sample = QString::fromUtf8(file.readAll());
    QVERIFY(sample.contains("SLEEP 0.02") && sample.contains("PRINT \"Last tilt"));
    sample.replace("SLEEP 0.02", "SLEEP 0.002");
    sample.replace("PRINT \"Last tilt",
                   "PRINT \"AT \"; X > ScreenWidth / 2; Y < ScreenHeight / 2; \" ON \"; "
                   "X >= R AND X <= ScreenWidth - R AND Y >= R AND Y <= ScreenHeight - R\n"
                   "PRINT \"Last tilt");
    Run(sample);
    QTest::qWait(100);  // ACCELCALIBRATE takes the flat machine as level
    View().SetPadLean(0.6f, 0.6f);
    QVERIFY2(WaitForTerminal("AT 11 ON 1", 10000), qPrintable(TerminalText()));
    View().SetPadLean(0, 0);
  }
};

QTEST_MAIN(OutputTest)
#include "output_test.moc"
