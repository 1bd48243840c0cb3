// The Code tab as a person uses it: typing at a person's speed while the editor re-capitalises and
// re-indents behind the cursor, finding, clearing and loading without loss, errors shown in place,
// and the editor's font and zoom.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include "app/gui/code_editor.h"
#include "app/gui/code_editor_rewrite.h"
#include "app/gui/code_panel.h"
#include "app/gui/engine_link.h"
#include "app/gui/main_window.h"
#include "tests/gui/window_fixture.h"

Q_DECLARE_METATYPE(RewriteCause)

class EditorTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  CodeEditor& Editor() { return W().Code().Editor(); }

  void StartEmpty() {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText("");
    Editor().setFocus();
  }

  // One key at a time with a pause after each, the editor's timers running meanwhile. "\n" is
  // Return and "|" a pause of 0.6 s, longer than the editor waits before it rewrites.
  void TypeSlowly(const QString& keys, int delayMs) {
    for (QChar c : keys) {
      if (c == '|') {
        QTest::qWait(600);
        continue;
      }
      if (c == '\n')
        QTest::keyClick(&Editor(), Qt::Key_Return);
      else
        QTest::keyClick(&Editor(), c.toLatin1());
      if (delayMs > 0) QTest::qWait(delayMs);
    }
  }

  QStringList Lines() { return Editor().toPlainText().split('\n'); }

  void SetProgram(const QString& text) {
    W().SelectTab(MainWindow::kCodeTab);
    Editor().setPlainText(text);
    W().Code().ParseText();
    Editor().moveCursor(QTextCursor::Start);
  }

 private slots:
  void init() {
    NewDocuments();
    Open();
  }

  void cleanup() { Close(); }

  void typingKeepsEveryKeyInPlace_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QStringList>("lines");  // the first lines of the text afterwards
    QTest::addColumn<int>("line");           // where the cursor is
    QTest::addColumn<int>("column");
    const QString whileBlock = "while 1\nprint 7";
    const QStringList whileLines = {"WHILE 1", "    PRINT 7"};
    QTest::newRow("while, 250 ms") << whileBlock << 250 << whileLines << 1 << 11;
    QTest::newRow("while, 400 ms") << whileBlock << 400 << whileLines << 1 << 11;
    QTest::newRow("while, at once") << whileBlock << 0 << whileLines << 1 << 11;
    QTest::newRow("for, 150 ms") << "for k = 1 to 2\nprint k" << 150
                                 << QStringList{"FOR k = 1 TO 2", "    PRINT k"} << 1 << 11;
    // The space after NEXT stays where it was typed while the line is rewritten.
    QTest::newRow("next, pause, k") << "for k = 1 to 2\nprint k\nnext |k" << 150
                                    << QStringList{"FOR k = 1 TO 2", "    PRINT k", "NEXT k"} << 2 << 6;
    // The word being typed is not capitalised half-way ("to" of "total").
    QTest::newRow("word at the cursor") << "x = total" << 150 << QStringList{"x = total"} << 0 << 9;
    QTest::newRow("nested, 150 ms") << "if a then\nfor i = 1 to 2\nprint i\nnext\nendif " << 150
                                    << QStringList{"IF a THEN", "    FOR i = 1 TO 2", "        PRINT i",
                                                   "    NEXT", "ENDIF "}
                                    << 4 << 6;
    // A line that begins with a character of two UTF-8 bytes keeps both.
    QTest::newRow("pound sign") << QString::fromUtf8("\u00a3 = 5\nprint \"\u00a3\"") << 150
                                << QStringList{QString::fromUtf8("\u00a3 = 5"),
                                               QString::fromUtf8("PRINT \"\u00a3\"")}
                                << 1 << 9;
  }

  void typingKeepsEveryKeyInPlace() {
    QFETCH(QString, keys);
    QFETCH(int, delay);
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(int, column);
    StartEmpty();
    TypeSlowly(keys, delay);
    QTest::qWait(400);  // the last rewrite is due
    QVERIFY2(QTest::qWaitFor([&] { return Lines().mid(0, lines.size()) == lines; }, 2000),
             qPrintable(Editor().toPlainText()));
    QCOMPARE(Editor().textCursor().blockNumber(), line);
    QCOMPARE(Editor().textCursor().positionInBlock(), column);
    // The editor shows the program the engine holds.
    W().Code().ParseText();
    QCOMPARE(Editor().toPlainText().toUpper(), QString::fromStdString(W().Engine().ProgramText()).toUpper());
  }

  // Where the lines do not pair up one to one, the whole text is replaced, the cursor keeping its
  // line and column; a selection keeps both ends on their characters; only typing spares the word
  // at the cursor.
  void rewritePlan_data() {
    QTest::addColumn<QStringList>("old");
    QTest::addColumn<QStringList>("canonical");
    QTest::addColumn<RewriteCause>("cause");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QPoint>("anchor");  // (column, line): before, then after
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("newAnchor");
    QTest::addColumn<QPoint>("newPosition");
    QTest::newRow("selection over two lines")
        << QStringList{"for i=1 to 2", "print i"} << QStringList{"FOR i=1 TO 2", "    PRINT i", "    "}
        << RewriteCause::kTyping << false << QStringList{"FOR i=1 TO 2", "    PRINT i", "    "}
        << QPoint(0, 0) << QPoint(7, 1) << QPoint(0, 0) << QPoint(11, 1);
    QTest::newRow("after a paste the cursor stays before the indentation")
        << QStringList{"for i=1 to 2", "print i", ""} << QStringList{"FOR i=1 TO 2", "    PRINT i", "    "}
        << RewriteCause::kPaste << false << QStringList{"FOR i=1 TO 2", "    PRINT i", "    "} << QPoint(0, 1)
        << QPoint(0, 1) << QPoint(0, 1) << QPoint(0, 1);
    QTest::newRow("the console replaced the program")
        << QStringList{"A = 1", "B = 2", "C = 3"} << QStringList{"10 PRINT 1", ""} << RewriteCause::kElsewhere
        << true << QStringList{"10 PRINT 1", ""} << QPoint(3, 2) << QPoint(3, 2) << QPoint(0, 1)
        << QPoint(0, 1);
    QTest::newRow("a run ended with the cursor after a keyword")
        << QStringList{"for i=1 to 2", "next"} << QStringList{"FOR i=1 TO 2", "NEXT"}
        << RewriteCause::kElsewhere << false << QStringList{"FOR i=1 TO 2", "NEXT"} << QPoint(4, 1)
        << QPoint(4, 1) << QPoint(4, 1) << QPoint(4, 1);
    // An overlong line is read as two commands: the lines after it must not be paired with the
    // wrong ones.
    const QString longLine = "PRINT \"" + QString(1100, 'x') + "\"";
    QTest::newRow("an overlong line")
        << QStringList{longLine, "print 2"} << QStringList{longLine.left(1023), longLine.mid(1023), "PRINT 2"}
        << RewriteCause::kTyping << true << QStringList{longLine.left(1023), longLine.mid(1023), "PRINT 2"}
        << QPoint(0, 1) << QPoint(0, 1) << QPoint(0, 1) << QPoint(0, 1);
  }

  void rewritePlan() {
    QFETCH(QStringList, old);
    QFETCH(QStringList, canonical);
    QFETCH(RewriteCause, cause);
    QFETCH(bool, whole);
    QFETCH(QStringList, lines);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, position);
    QFETCH(QPoint, newAnchor);
    QFETCH(QPoint, newPosition);
    LineRewrite plan =
        PlanRewrite(old, canonical, {anchor.y(), anchor.x()}, {position.y(), position.x()}, cause);
    QCOMPARE(plan.whole, whole);
    QCOMPARE(plan.lines, lines);
    QCOMPARE(plan.anchor, TextSpot({newAnchor.y(), newAnchor.x()}));
    QCOMPARE(plan.position, TextSpot({newPosition.y(), newPosition.x()}));
  }

  void pasteIsRewrittenAtOnce() {
    StartEmpty();
    QMimeData data;
    data.setText("for i = 1 to 2\nprint i\nnext i\n");
    Editor().insertFromMimeData(&data);
    QCOMPARE(Editor().toPlainText(), QString("FOR i = 1 TO 2\n    PRINT i\nNEXT i\n"));
    QCOMPARE(Editor().textCursor().blockNumber(), 3);
    // Into the middle of a program: the cursor stays after what was pasted.
    SetProgram("PRINT 1\nPRINT 2\n");
    Editor().moveCursor(QTextCursor::Down);
    data.setText("while 1\nwend\n");
    Editor().insertFromMimeData(&data);
    QCOMPARE(Editor().toPlainText(), QString("PRINT 1\nWHILE 1\nWEND\nPRINT 2\n"));
    QCOMPARE(Editor().textCursor().blockNumber(), 3);
    QCOMPARE(Editor().textCursor().positionInBlock(), 0);
  }

  void returnInTheFindFieldOnlyFinds() {
    SetProgram("FOR i = 1 TO 2\nNEXT i\nFOR j = 1 TO 2\nNEXT j\n");
    const QString before = Editor().toPlainText();
    QLineEdit& find = W().Code().SearchField();
    find.setFocus();
    QTest::keyClicks(&find, "next");
    // The keys go where a person's keys go: to whatever has the focus.
    auto pressReturn = [] {
      QVERIFY(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, {}, 150);
    };
    pressReturn();
    QCOMPARE(Editor().textCursor().blockNumber(), 1);
    QCOMPARE(Editor().textCursor().selectedText(), QString("NEXT"));
    pressReturn();
    pressReturn();
    QCOMPARE(Editor().toPlainText(), before);
    QCOMPARE(Editor().textCursor().blockNumber(), 1);  // wrapped around
    QVERIFY(find.hasFocus());
    // F3 and Ctrl+G find the next one, Shift+F3 the one before, from the editor as from the field.
    QTest::keyClick(&find, Qt::Key_F3);
    QCOMPARE(Editor().textCursor().blockNumber(), 3);
    Editor().setFocus();
    QTest::keyClick(&Editor(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(Editor().textCursor().blockNumber(), 1);
    QTest::keyClick(&Editor(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Editor().textCursor().blockNumber(), 3);
    QTest::keyClick(&Editor(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Editor().textCursor().blockNumber(), 1);
    QCOMPARE(Editor().toPlainText(), before);
    // Escape in the field goes back to the program, the match still selected.
    find.setFocus();
    QTest::keyClick(&find, Qt::Key_Escape);
    QVERIFY(Editor().hasFocus());
    QCOMPARE(Editor().textCursor().selectedText(), QString("NEXT"));
  }

  void returnOnTheClearAlertCancels() {
    SetProgram("PRINT 1\n");
    QGuiApplication::clipboard()->setText("PRINT 2\n");
    W().Code().AskToClear();
    auto* box = W().Code().findChild<QMessageBox*>("clearAlert");
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return W().Code().findChild<QMessageBox*>("clearAlert") == nullptr; }));
    QCOMPARE(Editor().toPlainText(), QString("PRINT 1\n"));
  }

  void clearingAndLoadingCanBeUndone_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Clear") << 0;
    QTest::newRow("Clear and Paste") << 1;
    QTest::newRow("a sample") << 2;
  }

  void clearingAndLoadingCanBeUndone() {
    QFETCH(int, how);
    SetProgram("PRINT \"mine\"\n");
    QGuiApplication::clipboard()->setText("10 PRINT 5\n");
    if (how < 2)
      W().Code().ClearCode(how == 1);
    else
      W().Code().LoadCode(1, false);
    QVERIFY(Editor().toPlainText() != "PRINT \"mine\"\n");
    QAction* undo = nullptr;
    for (QAction* action : W().Code().ToolBar().actions())
      if (action->text() == "Undo") undo = action;
    QVERIFY(undo && undo->isEnabled());
    undo->trigger();
    QCOMPARE(Editor().toPlainText(), QString("PRINT \"mine\"\n"));
    // The restored text is the program that runs.
    W().OnRun();
    QVERIFY(WaitForTerminal("mine\nOK"));
  }

  void errorLineIsMarkedUntilTheNextEdit() {
    Run("A = 1\nA = 2\nNEXT\nPRINT 7\n");
    QVERIFY(QTest::qWaitFor([this] { return W().Alert() != nullptr; }, 3000));
    QCOMPARE(W().Alert()->windowTitle(), QString("NEXT without FOR"));
    QList<QTextEdit::ExtraSelection> marks = Editor().extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.blockNumber(), 2);
    W().Alert()->close();
    // The console replacing the program takes the mark with the old text.
    W().SelectTab(MainWindow::kOutputTab);
    TypeLine("NEW");
    QVERIFY(QTest::qWaitFor([this] { return !Editor().toPlainText().contains("NEXT"); }, 2000));
    QVERIFY(Editor().extraSelections().isEmpty());
    Run("A = 1\nNEXT\n");
    QVERIFY(QTest::qWaitFor([this] { return Editor().HasMark(); }, 3000));
    W().Alert()->close();
    Editor().setFocus();
    QTest::keyClick(&Editor(), Qt::Key_X);
    QVERIFY(Editor().extraSelections().isEmpty());
  }

  void ctrlYRedoes() {
    StartEmpty();
    QTest::keyClicks(&Editor(), "abc");
    QTest::keyClick(&Editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Editor().toPlainText(), QString());
    QTest::keyClick(&Editor(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Editor().toPlainText(), QString("abc"));
  }

  void zoomIsKeptInTheSettings() {
    StartEmpty();
    QCOMPARE(Editor().font().pixelSize(), 15);
    QTest::keyClick(&Editor(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&Editor(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(Editor().font().pixelSize(), 17);
    QTest::keyClick(&Editor(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(Editor().font().pixelSize(), 16);
    QWheelEvent wheel(QPointF(20, 20), Editor().viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Editor().viewport(), &wheel);
    QCOMPARE(Editor().font().pixelSize(), 17);
    QCOMPARE(Editor().toPlainText(), QString());  // zooming typed nothing
    W().close();
    window_.reset();
    Open();
    QCOMPARE(Editor().font().pixelSize(), 17);
  }

  // A text over the program's bounds (here 4,031,379 tokens) is refused with the command line's
  // reason: the editor keeps the text through every rewrite, Run runs nothing, and what is saved
  // meanwhile is the last program that fitted, not an empty one.
  void aTextTooLargeIsRefusedAndKept() {
    StartEmpty();
    Editor().setPlainText("PRINT 7\n");
    QVERIFY(W().Code().ParseText());
    QString big = ("A=1" + QString("+1").repeated(63) + "\n").repeated(31251);
    Editor().setPlainText(big);
    W().SelectTab(MainWindow::kOutputTab);  // Run from there shows the text refused
    W().OnRun();
    QPointer<QMessageBox> alert = W().Code().TooLargeAlert();
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QString("Error"));
    QCOMPARE(alert->text(),
             QString("The program is too large: a program holds at most 1000000 lines and 4000000 tokens"));
    QVERIFY(!W().Engine().IsRunning());
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kCodeTab));
    delete alert;  // as if dismissed
    Editor().moveCursor(QTextCursor::End);
    QTest::keyClick(&Editor(), Qt::Key_Space);  // the rewrite after a word, and a tab change
    QTest::qWait(CodePanel::kParseDelayMs + 150);
    W().SelectTab(MainWindow::kOutputTab);
    W().SelectTab(MainWindow::kCodeTab);
    QCOMPARE(Editor().toPlainText(), big + " ");
    QVERIFY(!W().Code().TooLargeAlert());  // said once; Run says it again
    W().SaveCodeAndSettings();
    QFile saved(Doc("*^&A__code_slot_100.bas"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("PRINT 7\n\0", 9));
    W().OnRun();
    QVERIFY(W().Code().TooLargeAlert());
    // Once the text fits again it is the program.
    Editor().setPlainText("PRINT 8\n");
    W().OnRun();
    QVERIFY(WaitForTerminal("8\nOK"));
  }
};

QTEST_MAIN(EditorTest)
#include "editor_test.moc"
