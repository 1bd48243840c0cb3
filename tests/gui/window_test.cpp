// The window's real widgets on the offscreen platform: the editor's parse and rewrite, runs, errors
// and breaks, the terminal's input line, touches, and what a restart restores.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/engine_link.h"
#include "app/gui/help_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/gui/text_filter.h"
#include "app/store/console_store.h"
#include "dalib/da_error.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"
#include "tests/gui/window_fixture.h"

// Each test opens the window on a fresh documents folder through the shared fixture and closes it
// in cleanup().
class WindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  CodeEditor& Editor() { return W().Code().Editor(); }
  TTYView& Terminal() { return View().Terminal(); }

 private slots:
  void init() {
    NewDocuments();
    Open();
  }

  void cleanup() { Close(); }

  void firstStartShowsSample2OnTheOutputTab() {
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kOutputTab));
    QVERIFY(Editor().toPlainText().contains("CIRCLE"));
    QVERIFY(TerminalText().contains("Welcome to Larkspur Brindle!"));
    QVERIFY(View().Field().isVisible());  // the console prompt
  }

  // At 150 ms the text is still lower case. The rewrite must then arrive within the 1.5-second
  // wait.
  void spaceCapitalizesAfterTheDelay() {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText("");
    Editor().setFocus();
    QTest::keyClicks(&Editor(), "print x");
    QTest::keyClick(&Editor(), Qt::Key_Space);
    QTest::qWait(150);
    QVERIFY(Editor().toPlainText().startsWith("print x"));  // not before 0.35 s
    QVERIFY(QTest::qWaitFor([this] { return Editor().toPlainText().startsWith("PRINT x"); }, 1500));
  }

  // The rewrite capitalises the line and indents the new line by four spaces, leaving the cursor
  // on block 1 at column 4.
  void returnAfterForIndentsWithTheCursorAfterIt() {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText("");
    Editor().setFocus();
    QTest::keyClicks(&Editor(), "for i = 1 to 3");
    QTest::keyClick(&Editor(), Qt::Key_Return);
    QVERIFY(
        QTest::qWaitFor([this] { return Editor().toPlainText().startsWith("FOR i = 1 TO 3\n    "); }, 1500));
    QTextCursor cursor = Editor().textCursor();
    QCOMPARE(cursor.blockNumber(), 1);
    QCOMPARE(cursor.positionInBlock(), 4);
  }

  void rewriteKeepsTheScrollPosition() {
    W().SelectTab(MainWindow::kCodeTab);
    QString program;
    for (int i = 0; i < 300; ++i)
      program += QString("PRINT %1\n").arg(i);
    Editor().setPlainText(program);
    W().Code().ParseText();
    QTextCursor cursor(Editor().document()->findBlockByNumber(150));
    cursor.movePosition(QTextCursor::EndOfBlock);
    Editor().setTextCursor(cursor);
    Editor().centerCursor();
    int scroll = Editor().verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    Editor().setFocus();
    QTest::keyClick(&Editor(), Qt::Key_Space);
    QTest::keyClicks(&Editor(), "+ 1 ");
    // The rewrite capitalises every line; the view stays where it was.
    QVERIFY(QTest::qWaitFor([this] { return !Editor().toPlainText().contains("print "); }, 1500));
    QVERIFY(Editor().toPlainText().contains("PRINT 150 + 1"));
    QCOMPARE(Editor().verticalScrollBar()->value(), scroll);
    QCOMPARE(Editor().textCursor().blockNumber(), 150);
  }

  // The editor text must come back unchanged after a parse and a write-back, and LIST at the
  // terminal must show the same lines.
  void textRoundTripsThroughTheProgram() {
    // Parsing and writing back is exact, the final empty command included; LIST agrees.
    W().SelectTab(MainWindow::kCodeTab);
    const QString text = "FOR i = 1 TO 2\n    PRINT i\nNEXT i\n";
    Editor().setPlainText(text);
    W().Code().ParseText();
    W().Code().WriteProgramText();
    QCOMPARE(Editor().toPlainText(), text);
    W().SelectTab(MainWindow::kOutputTab);
    TypeLine("LIST");
    QVERIFY(WaitForTerminal("FOR i = 1 TO 2\n    PRINT i\nNEXT i"));
  }

  void runPrintsIntoTheComposedImage() {
    Run("TCOLOR 255, 255, 255\nPRINT \"HELLO\"\n");
    QVERIFY(WaitForTerminal("HELLO\nOK"));
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kOutputTab));
    View().ComposeNow();
    const QImage& frame = View().Frame();
    QVERIFY(!frame.isNull());
    // White glyph pixels on the first line, black further down the first column of text.
    int white = 0;
    // Rows from Edge() to Edge()+LineHeight() cover the first text line. The first 80 columns must
    // hold more than 20 light pixels, while the bottom-right corner keeps the black background.
    int top = Terminal().Edge(), bottom = top + Terminal().LineHeight();
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 80; ++x)
        white += frame.pixelColor(x, y).lightness() > 200;
    QVERIFY2(white > 20, qPrintable(QString("only %1 white pixels").arg(white)));
    QCOMPARE(frame.pixelColor(frame.width() - 5, frame.height() - 5), QColor(Qt::black));
  }

  // NEXT is on the sixth line, which is block 5 counted from zero. The cursor ends at that block's
  // end, and the alert's title is the error text.
  void errorOnTheSixthLineSelectsItInTheEditor() {
    Run("A = 1\nA = 2\nA = 3\nA = 4\nA = 5\nNEXT\nPRINT 7\n");
    QVERIFY(QTest::qWaitFor([this] { return W().Alert() != nullptr; }, 3000));
    QCOMPARE(W().Alert()->windowTitle(), QString("NEXT without FOR"));
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kCodeTab));
    QTextCursor cursor = Editor().textCursor();
    QCOMPARE(cursor.blockNumber(), 5);
    QVERIFY(cursor.atBlockEnd());
    QVERIFY(TerminalText().contains("ERROR: NEXT without FOR"));
  }

  void breakDuringInput() {
    Run("INPUT a\nPRINT a\n");
    QVERIFY(QTest::qWaitFor([this] { return Terminal().IsInputing() && W().Engine().IsRunning(); }, 3000));
    // A run waiting for INPUT must not keep the driver's timer going. After a break, the Code tab
    // shows with the cursor on block 0, the INPUT line.
    QVERIFY(!W().Driver().IsTicking());  // waiting for the line costs nothing
    W().OnBreak();
    QVERIFY(!W().Engine().IsRunning());
    QVERIFY(TerminalText().contains("BREAK"));
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kCodeTab));
    QVERIFY(W().Alert());
    QCOMPARE(W().Alert()->windowTitle(), QString("Program Interrupted"));
    QCOMPARE(Editor().textCursor().blockNumber(), 0);
  }

  void inputTakesTheTypedLine() {
    Run("INPUT a\nPRINT a * 2\n");
    TypeLine("21");
    QVERIFY(WaitForTerminal("42"));
    // A click on the terminal while INPUT waits leaves the typing with the field.
    Run("INPUT b$\nPRINT \"got \"; b$\n");
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 2000));
    // While INPUT waits, a click on the view must leave the focus with the field, so the keys sent
    // to the focus widget reach INPUT.
    QTest::mouseClick(&View(), Qt::LeftButton, {}, QPoint(200, 300));
    QTest::keyClicks(QApplication::focusWidget(), "xyz");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(WaitForTerminal("got xyz"));
  }

  void typedLineRunsAnImmediateCommand() {
    TypeLine("PRINT 1+1");
    // The terminal echoes the typed line, then shows its result and OK.
    QVERIFY(WaitForTerminal("PRINT 1+1\n2\nOK"));
    QVERIFY(View().Field().isVisible());  // the next prompt
  }

  void upAndDownEditTerminalLines() {
    TypeLine("PRINT 5");
    QVERIFY(WaitForTerminal("5\nOK"));
    int count = Terminal().LineCount();
    // Up moves back one terminal line at a time and copies that line into the field; the second
    // step reaches the printed "5". Going Down past the newest line gives -1 and an empty field.
    QTest::keyClick(&View().Field(), Qt::Key_Up);
    QCOMPARE(Terminal().InputLine(), count - 2);
    QCOMPARE(View().Field().text(), QString::fromUtf8(Terminal().Line(count - 2)));
    QTest::keyClick(&View().Field(), Qt::Key_Up);
    QCOMPARE(Terminal().InputLine(), count - 3);
    QCOMPARE(View().Field().text(), QString("5"));
    QTest::keyClick(&View().Field(), Qt::Key_Down);
    QCOMPARE(Terminal().InputLine(), count - 2);
    QTest::keyClick(&View().Field(), Qt::Key_Down);
    QCOMPARE(Terminal().InputLine(), -1);  // back to a fresh field
    QVERIFY(View().Field().text().isEmpty());
  }

  void mousePressIsOneTouch() {
    Run("WHILE Touch < 1\nWEND\nPRINT \"T=\"; Touch; \",\"; TouchX; \",\"; TouchY\n");
    // The short wait lets the program enter its WHILE loop before the press.
    QTest::qWait(50);
    QTest::mousePress(&View(), Qt::LeftButton, {}, QPoint(40, 50));
    QVERIFY(WaitForTerminal("T="));
    QTest::mouseRelease(&View(), Qt::LeftButton, {}, QPoint(40, 50));
    QString text = TerminalText();
    // The optional spaces allow for PRINT padding around the numbers. The touch is read in view
    // coordinates, here 40,50.
    QVERIFY2(text.contains(QRegularExpression("T= ?1 ?, ?40 ?, ?50")), qPrintable(text));
  }

  void twoFingersAreTwoTouches() {
    Run("WHILE Touch < 2\nWEND\nPRINT \"T=\"; Touch; \",\"; TouchX2; \",\"; TouchY2\n");
    QTest::qWait(50);
    // static, so the touch device is created only once however often this test runs.
    static QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(&View(), device).press(0, QPoint(10, 20)).press(1, QPoint(60, 70));
    QVERIFY(WaitForTerminal("T="));
    QTest::touchEvent(&View(), device).release(0, QPoint(10, 20)).release(1, QPoint(60, 70));
    QString text = TerminalText();
    // Touch counts both fingers, and TouchX2/TouchY2 report the second finger, at 60,70.
    QVERIFY2(text.contains(QRegularExpression("T= ?2 ?, ?60 ?, ?70")), qPrintable(text));
  }

  void listPagesWaitForATouch() {
    QString program;
    for (int i = 1; i <= 120; ++i)
      program += QString("PRINT %1\n").arg(i);
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText(program);
    W().SelectTab(MainWindow::kOutputTab);
    TypeLine("LIST");
    QVERIFY(WaitForTerminal("Touch Screen to Continue"));
    QVERIFY(QTest::qWaitFor([this] { return !W().Driver().IsTicking(); }, 1000));  // waits without a timer
    QVERIFY(!TerminalText().contains("PRINT 120"));
    // Each click moves on one page. At most 20 clicks are made, which is enough for 120 lines, and
    // the loop stops once the end and OK appear.
    for (int page = 0; page < 20 && !TerminalText().contains("PRINT 120\n\nOK"); ++page) {
      QTest::mouseClick(&View(), Qt::LeftButton, {}, QPoint(100, 100));
      QTest::qWait(30);
    }
    QVERIFY2(WaitForTerminal("PRINT 120\n\nOK"), qPrintable(TerminalText()));
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 2000));  // the prompt again
  }

  void printingForeverStaysBoundedAndBreaks() {
    Run("Again:\nPRINT \"line \"; I\nI = I + 1\nGOTO Again\n");
    QTest::qWait(400);
    QVERIFY(W().Engine().IsRunning());
    // Printing without end keeps the terminal within MaxLines(), and the break must stop the run
    // in under 100 ms.
    QVERIFY(Terminal().LineCount() <= Terminal().MaxLines());
    QElapsedTimer clock;
    clock.start();
    W().OnBreak();
    QVERIFY(!W().Engine().IsRunning());
    QVERIFY(clock.elapsed() < 100);
    QVERIFY(TerminalText().contains("BREAK"));
  }

  void runAdvancesOnlyOnTheOutputTab() {
    Run("10 I = I + 1\nGOTO 10\n");
    QVERIFY(QTest::qWaitFor([this] { return W().Driver().SlicesRun() > 3; }, 2000));
    W().SelectTab(MainWindow::kDataTab);
    // The 30 ms wait lets any slice already under way finish. After that no slice may run for 200
    // ms, and the timer must stop, until the Output tab is shown again.
    QTest::qWait(30);
    int slices = W().Driver().SlicesRun();
    QTest::qWait(200);
    QCOMPARE(W().Driver().SlicesRun(), slices);
    QVERIFY(!W().Driver().IsTicking());
    W().SelectTab(MainWindow::kOutputTab);
    QVERIFY(QTest::qWaitFor([&] { return W().Driver().SlicesRun() > slices; }, 2000));
    W().OnBreak();
    QVERIFY(!W().Engine().IsRunning());
  }

  void sleepingAndIdleUseNoTimer() {
    Run("SLEEP 0.5\nPRINT \"AWAKE\"\n");
    QTest::qWait(150);
    int slices = W().Driver().SlicesRun();
    QTest::qWait(200);
    // SLEEP 0.5 leaves the timer waiting until the wake-up, so between 150 and 350 ms at most one
    // slice runs.
    QVERIFY(W().Driver().SlicesRun() - slices <= 1);  // the timer waits for the wake-up
    QVERIFY(WaitForTerminal("AWAKE"));
    QVERIFY(QTest::qWaitFor([this] { return !W().Driver().IsTicking(); }, 1000));
  }

  void tappingTheEditorEndsARun() {
    Run("10 GOTO 10\n");
    QVERIFY(W().Engine().IsRunning());
    W().SelectTab(MainWindow::kCodeTab);
    // A click in the editor during a run ends the run at once.
    QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(!W().Engine().IsRunning());
  }

  void searchWrapsAround() {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText("FOR i = 1 TO 2\nNEXT i\nFOR j = 1 TO 2\nNEXT j\n");
    W().Code().ParseText();
    Editor().moveCursor(QTextCursor::Start);
    // A lower-case search finds NEXT. From block 3 it wraps back to block 1, and a word that is
    // not there returns false.
    QVERIFY(W().Code().Search("next"));
    QCOMPARE(Editor().textCursor().blockNumber(), 1);
    QVERIFY(W().Code().Search("next"));
    QCOMPARE(Editor().textCursor().blockNumber(), 3);
    QVERIFY(W().Code().Search("next"));
    QCOMPARE(Editor().textCursor().blockNumber(), 1);
    QVERIFY(!W().Code().Search("GOSUB"));
  }

  void clearAlertAndClearAndPaste() {
    W().SelectTab(MainWindow::kCodeTab);
    W().Code().AskToClear();
    auto* box = W().Code().findChild<QMessageBox*>("clearAlert");
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QString("Clear Code?"));
    QCOMPARE(box->text(), QString("Please Confirm."));
    QStringList labels;
    for (QAbstractButton* b : box->buttons())
      labels << b->text();
    labels.sort();
    // The button labels are sorted so that their order in the box does not matter.
    QCOMPARE(labels, QStringList({"Cancel", "Clear", "Clear and Paste"}));
    box->close();
    QGuiApplication::clipboard()->setText("10 PRINT 5\n20 PRINT 6\n");
    // With true, the code is cleared and the clipboard text pasted in its place; with false, it
    // ends at zero commands.
    W().Code().ClearCode(true);
    QVERIFY2(Editor().toPlainText().startsWith("10 PRINT 5\n20 PRINT 6"), qPrintable(Editor().toPlainText()));
    W().Code().ClearCode(false);
    QCOMPARE(W().Engine().CommandCount(), 0);
    // Clearing while a run is held on the Code tab ends the run first.
    Run("Again:\nGOTO Again\n");
    W().SelectTab(MainWindow::kCodeTab);
    W().Code().ClearCode(false);
    QVERIFY(!W().Engine().IsRunning());
    W().SelectTab(MainWindow::kOutputTab);
    QTest::qWait(50);
  }

  void pasteKeepsWhatCanBeStored() {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText("");
    QMimeData blob;
    QByteArray bytes;
    // 37 and 256 share no factor, so the 4096 bytes (16 times 256) hold every byte value 16 times.
    // Read as Latin-1, they become U+0000 to U+00FF.
    for (int i = 0; i < 4096; ++i)
      bytes.append(static_cast<char>(i * 37));
    blob.setText(QString::fromLatin1(bytes) + QString::fromUtf8("PRINT \"\u00e9\u4e2d\"\r\n"));
    Editor().insertFromMimeData(&blob);
    QString text = Editor().toPlainText();
    QVERIFY(text.contains(QString::fromUtf8("PRINT \"\u00e9\"\n")));  // the CJK character cannot be stored
    // Apart from newline and tab, no control character may survive the paste, and the CR LF
    // becomes LF.
    for (QChar c : text)
      QVERIFY(c == '\n' || c == '\t' || c.unicode() >= 0x20);
    // A megabyte of program text goes in and through the parser without loss of the editor.
    QMimeData big;
    // Each line is 49 characters, so 20000 lines come to 980000 characters. The count of 20001 is
    // those lines plus the empty command after the final newline.
    big.setText(QString("PRINT \"0123456789012345678901234567890123456789\"\n").repeated(20000));
    Editor().setPlainText("");
    Editor().insertFromMimeData(&big);
    W().Code().ParseText();
    QCOMPARE(W().Engine().CommandCount(), 20001);
  }

  void faultsStopAtTheEngineBoundary() {
    // No throw gives an empty string, a DaError gives some message, and std::bad_alloc gives "Out
    // of memory".
    QVERIFY(CatchEngineFault([] {}).empty());
    QVERIFY(!CatchEngineFault([] { throw DaError(12); }).empty());
    QCOMPARE(QString::fromStdString(CatchEngineFault([] { throw std::bad_alloc(); })),
             QString("Out of memory"));
  }

  void macRomanFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ascii") << "PRINT 1"
                           << "PRINT 1";
    QTest::newRow("accents") << QString::fromUtf8("\u00e9\u00fc\u00c5")
                             << QString::fromUtf8("\u00e9\u00fc\u00c5");
    QTest::newRow("symbols") << QString::fromUtf8("\u03c0\u2264\u2122\u20ac")
                             << QString::fromUtf8("\u03c0\u2264\u2122\u20ac");
    // Characters the editor cannot store are dropped, here a CJK character and an emoji.
    QTest::newRow("cjk and emoji") << QString::fromUtf8("a\u4e2db\U0001F600") << "ab";
    // Both CR LF and a lone CR become LF.
    QTest::newRow("crlf") << "A\r\nB\rC"
                          << "A\nB\nC";
    // The control characters 0x01 and 0x7F are dropped, while the tab is kept.
    QTest::newRow("controls") << QString(
                                     "A\x01\x7f"
                                     "B\tC")
                              << "AB\tC";
  }

  void macRomanFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(FilterEditorText(typed), kept);
  }

  void theWindowsShapeIsTheOrientation() {
    W().resize(900, 500);
    QVERIFY(QTest::qWaitFor([this] { return View().width() > View().height(); }, 2000));
    QVERIFY(Device().isLandscape);
    // The window's shape alone sets the orientation, and ScreenWidth is the view's width in
    // pixels; IsLandscape prints 1.
    QCOMPARE(Terminal().ScreenWidth(), double(View().width()));
    Run("PRINT \"W=\"; ScreenWidth; \" L=\"; IsLandscape\n");
    QVERIFY(WaitForTerminal(QString("W=%1 L=1").arg(View().width())));
    W().resize(500, 900);
    QVERIFY(QTest::qWaitFor([this] { return View().width() < View().height(); }, 2000));
    QVERIFY(Device().isPortrait);
  }

  void lockedOrientationKeepsItsFamily() {
    W().resize(500, 900);
    QVERIFY(QTest::qWaitFor([this] { return View().width() < View().height(); }, 2000));
    Run("LOCKORIENTATION\nWHILE Touch = 0\nWEND\n");
    QTest::qWait(50);
    W().resize(900, 500);
    QVERIFY(QTest::qWaitFor([this] { return View().width() > View().height(); }, 2000));
    // LOCKORIENTATION keeps portrait while the program runs, even in a wide window.
    QVERIFY(Device().isPortrait);  // held while the program runs
    W().OnBreak();
    // The 901 width differs from the current size, so a new resize follows the break and landscape
    // is taken up.
    W().resize(901, 500);
    QVERIFY(QTest::qWaitFor([] { return Device().isLandscape; }, 2000));
  }

  void consoleChangesReachTheEditor() {
    TypeLine("NEW");
    TypeLine("10 PRINT \"FROM THE CONSOLE\"");
    QVERIFY(QTest::qWaitFor([this] { return Editor().toPlainText().contains("FROM THE CONSOLE"); }, 2000));
    // A program entered at the console reaches the editor, and Run runs that program.
    W().OnRun();  // runs what the console entered, not an older text of the editor
    QVERIFY(WaitForTerminal("FROM THE CONSOLE\nOK"));
  }

  void screenshotGoesToTheClipboard() {
    Run("BCOLOR 0, 0, 255\n");
    QVERIFY(WaitForTerminal("OK"));
    QGuiApplication::clipboard()->clear();
    for (QAction* action : W().Output().ToolBar().actions()) {
      if (action->text() == "Screenshot") action->trigger();
    }
    auto* notice = W().Output().findChild<QLabel*>("screenshotNotice");
    QVERIFY(notice && notice->text() == "Taking a Screenshot...");
    QVERIFY(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }, 2000));
    QImage shot = QGuiApplication::clipboard()->image();
    // The pixel 2 in from the bottom-right corner shows the blue background that BCOLOR set. The
    // notice must hide itself afterwards.
    QCOMPARE(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(0, 0, 255));
    QVERIFY(QTest::qWaitFor([notice] { return !notice->isVisible(); }, 2000));
  }

  void helpShowsTheReferenceOfEveryName() {
    QTest::keyClick(&W(), Qt::Key_F1);
    QVERIFY(W().Help().isVisible());
    QString page = W().Help().Browser().toPlainText();
    QVERIFY(page.contains("Brindle BASIC"));
    // Every statement keyword and every function or system variable is in the reference.
    QStringList missing;
    // Every keyword and every function name must appear somewhere in the reference page; any that
    // are missing are listed in the failure message.
    for (const std::string& name : EngineLink::KeywordNames()) {
      if (!page.contains(QString::fromStdString(name))) missing << QString::fromStdString(name);
    }
    for (const std::string& name : EngineLink::FunctionNames()) {
      if (!page.contains(QString::fromStdString(name))) missing << QString::fromStdString(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
    W().Help().Show("Immediate.html");
    QVERIFY(W().Help().Browser().toPlainText().contains("Immediate mode"));
    W().Help().Show("DataFiles.html");
    QVERIFY(W().Help().Browser().toPlainText().contains("OPEN \"scores.txt\" FOR OUTPUT AS #1"));
  }

  void pauseIsReleasedByAKey() {
    Run("PAUSE\nPRINT \"GONE ON\"\n");
    QVERIFY(WaitForTerminal("Touch Screen to Continue"));
    // A key press on the view releases PAUSE, just as a touch does.
    QTest::keyClick(&View(), Qt::Key_Space);
    QVERIFY(WaitForTerminal("GONE ON"));
  }

  // A key the view hands to the field must not bounce between them when the field cannot take
  // the focus (another window is active): the field passes Return up to its parent.
  void aKeyForTheFieldOfAnInactiveWindowDoesNotBounce() {
    W().SelectTab(MainWindow::kOutputTab);
    QVERIFY(QTest::qWaitFor([this] { return View().Field().isVisible(); }, 2000));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitFor([this] { return !window_->isActiveWindow(); }, 2000));
    QVERIFY(!View().Field().hasFocus());
    // The test passes if these keys come back without looping between the view and the field.
    QTest::keyClick(&View(), Qt::Key_Return);
    QTest::keyClick(&View(), Qt::Key_A);
    QApplication::setActiveWindow(window_.get());
  }

  void editorSurvivesARestart() {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText("PRINT 42\n");
    Terminal().SetBkColor(1, 1, 1);
    Terminal().SetTextColor(0, 0, 1);
    W().resize(700, 500);
    // The window is closed and destroyed, but documents_ stays. Open() then reads the same folder
    // back: the editor text, the tab, the size and the terminal colours.
    W().close();
    window_.reset();
    Open();
    QCOMPARE(Editor().toPlainText(), QString("PRINT 42\n"));
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kCodeTab));
    QCOMPARE(W().size(), QSize(700, 500));
    QCOMPARE(Terminal().BackColor().r, 1.0f);
    QCOMPARE(Terminal().TextColor().b, 1.0f);
    QCOMPARE(Terminal().TextColor().g, 0.0f);
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
