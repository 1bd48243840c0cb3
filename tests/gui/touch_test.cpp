// The window used with touches only at phone sizes: everything reachable and nothing cut off in
// portrait and landscape, and lists that answer a tap.
#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScreen>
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

// Like the other suites, each test gets a fresh documents folder and window through init() and
// cleanup().
class TouchTest : public QObject, private WindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    NewDocuments();
    Open();
  }
  void cleanup() { Close(); }

  // At phone sizes every tab shows its controls whole, inside the window; what a toolbar cannot
  // show stays reachable through its overflow button; the help window fits on the screen.
  void phoneSizesShowEverything_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("portrait") << QSize(360, 720);
    QTest::newRow("landscape") << QSize(720, 360);
  }
  void phoneSizesShowEverything() {
    QFETCH(QSize, size);
    W().resize(size);
    // The new size can arrive after resize() returns, so the test waits up to 2 seconds for it.
    QVERIFY(QTest::qWaitFor([&] { return W().size() == size; }, 2000));
    for (int tab : {MainWindow::kCodeTab, MainWindow::kOutputTab, MainWindow::kDataTab}) {
      W().SelectTab(tab);
      QWidget* page = W().Tabs().widget(tab);
      QVERIFY(QTest::qWaitFor([page] { return page->isVisible(); }, 2000));
      QApplication::processEvents();
      QRect inside = page->rect();
      // Every visible child of the page must lie inside the page's rectangle, worked out through
      // mapTo. Separate windows such as popups are skipped, and the message names the class, the
      // text and the rectangle.
      for (QWidget* child : page->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->isWindow()) continue;
        QRect area(child->mapTo(page, QPoint(0, 0)), child->size());
        QVERIFY2(inside.contains(area), qPrintable(QString("tab %1: %2 \"%3\" at %4,%5 %6x%7 is cut off")
                                                       .arg(tab)
                                                       .arg(child->metaObject()->className())
                                                       .arg(child->property("text").toString())
                                                       .arg(area.x())
                                                       .arg(area.y())
                                                       .arg(area.width())
                                                       .arg(area.height())));
      }
      // BRINDLE_SCREENSHOTS=DIR keeps what a person would see, to look at.
      QString shots = qEnvironmentVariable("BRINDLE_SCREENSHOTS");
      if (!shots.isEmpty()) {
        // names[tab] picks the file suffix for each tab, and the Output tab's entry is empty.
        const char* names[] = {"-code", "", "-data"};
        W().grab().save(
            QString("%1/window-%2x%3%4.png").arg(shots).arg(size.width()).arg(size.height()).arg(names[tab]));
      }
      for (QToolBar* bar : page->findChildren<QToolBar*>()) {
        // The toolbar's overflow button, found by the object name Qt gives it; it is null when the
        // toolbar has none.
        auto* more = bar->findChild<QAbstractButton*>("qt_toolbar_ext_button");
        for (QAction* action : bar->actions()) {
          QWidget* shown = bar->widgetForAction(action);
          // An action counts as not shown when it is meant to be visible, is not a separator and
          // has no visible widget. It must then be reachable through a visible overflow button,
          // and this must never happen on the Output tab.
          if (action->isVisible() && !action->isSeparator() && !(shown && shown->isVisible())) {
            QVERIFY2(more && more->isVisible(), qPrintable(action->text() + " cannot be reached"));
            // The console's own buttons are never put away in a menu.
            QVERIFY2(tab != MainWindow::kOutputTab, qPrintable(action->text() + " is in the overflow menu"));
          }
        }
      }
    }
    W().Help().Show();
    QVERIFY(QTest::qWaitFor([this] { return W().Help().isVisible(); }, 2000));
    // availableGeometry leaves out the desktop's reserved areas, and frameGeometry includes the
    // help window's frame.
    QRect screen = W().screen()->availableGeometry();
    QVERIFY2(screen.contains(W().Help().frameGeometry()),
             qPrintable(QString("help %1x%2 on a screen of %3x%4")
                            .arg(W().Help().frameGeometry().width())
                            .arg(W().Help().frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    if (!qEnvironmentVariable("BRINDLE_SCREENSHOTS").isEmpty())
      W().Help().grab().save(QString("%1/window-%2x%3-help.png")
                                 .arg(qEnvironmentVariable("BRINDLE_SCREENSHOTS"))
                                 .arg(size.width())
                                 .arg(size.height()));
    W().Help().hide();
  }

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
      // The click goes to the viewport at the centre of the row's rectangle, in viewport
      // coordinates. Each tap must select its row and enable View and Delete.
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
