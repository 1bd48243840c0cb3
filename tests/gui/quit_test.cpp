// Leaving the window by Ctrl+Q or by a signal from outside (a desktop log-out sends SIGTERM, a
// closed terminal SIGHUP) saves what was typed in the editor and the settings, as closing does.
#include <signal.h>

#include <QFile>
#include <QTest>

#include "app/gui/code_editor.h"
#include "app/gui/quit_signals.h"
#include "tests/gui/window_fixture.h"

class QuitTest : public QObject, private WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    NewDocuments();
    Open();
  }

  void cleanup() { Close(); }

  void typedTextIsSavedWhenTheWindowIsLeft_data() {
    QTest::addColumn<int>("how");  // 0: Ctrl+Q, otherwise the signal
    QTest::newRow("Ctrl+Q") << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
  }

  void typedTextIsSavedWhenTheWindowIsLeft() {
    QFETCH(int, how);
    QuitOnSignals(W());
    W().SelectTab(MainWindow::kCodeTab);
    CodeEditor& editor = W().Code().Editor();
    editor.setPlainText("");
    editor.setFocus();
    QTest::keyClicks(&editor, "PRINT 7", Qt::NoModifier, 150);  // a person's speed
    QVERIFY(!QFile::exists(Doc("settings2.ini")));
    if (how == 0)
      QTest::keyClick(&editor, Qt::Key_Q, Qt::ControlModifier);
    else
      kill(getpid(), how);
    QVERIFY(QTest::qWaitFor([this] { return !W().isVisible(); }, 3000));
    QFile slot(Doc("*^&A__code_slot_100.bas"));
    QVERIFY(slot.open(QIODevice::ReadOnly));
    QVERIFY(slot.readAll().startsWith("PRINT 7"));
    QFile settings(Doc("settings2.ini"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QByteArray text = settings.readAll();
    QVERIFY(text.contains("[ SETTINGS ]"));
    QVERIFY(text.contains("lastTab = 0"));  // the code tab
  }
};

QTEST_MAIN(QuitTest)
#include "quit_test.moc"
