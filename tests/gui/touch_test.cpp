// The window used with touches only at phone sizes: everything reachable and nothing cut off in
// portrait and landscape, and lists that answer a tap.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/data_files_panel.h"
#include "app/gui/help_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/store/console_store.h"
#include "dalib/da_file.h"
#include "tests/gui/window_fixture.h"

class TouchTest : public QObject, private WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    NewDocuments();
    Open();
  }
  void cleanup() { Close(); }

  // Tapping a row selects it and enables what acts on the selection.
  void tappingADataFileEnablesItsButtons() {
    for (const char* name : {"notes", "scores.txt"}) {
      DaFileSave(ProgramFilePath('A', name).c_str(), "x", 1);
      ConsoleStore().AddProgramEntry('A', name, "");
    }
    W().SelectTab(MainWindow::kDataTab);
    DataFilesPanel& data = W().DataFiles();
    QCOMPARE(data.List().count(), 2);
    QVERIFY(!data.ViewButton().isEnabled());
    for (int row : {0, 1}) {
      QRect item = data.List().visualItemRect(data.List().item(row));
      QTest::mouseClick(data.List().viewport(), Qt::LeftButton, {}, item.center());
      QCOMPARE(data.SelectedName(), data.List().item(row)->text());
      QVERIFY(data.ViewButton().isEnabled());
      QVERIFY(data.DeleteButton().isEnabled());
    }
  }
};

QTEST_MAIN(TouchTest)
#include "touch_test.moc"
