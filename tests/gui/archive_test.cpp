// The Data Files tab's Export and Import of the whole documents folder, in the window on the
// offscreen platform: what one window exports another imports, lists and runs; an import waits
// for a running program, and a damaged archive changes nothing.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/data_files_panel.h"
#include "app/gui/documents_archive_bar.h"
#include "app/gui/save_as_panel.h"
#include "window_fixture.h"

// Each test gets a new documents folder and an open window from init, and cleanup closes the
// window, so no test sees another's files.
class ArchiveTest : public QObject, public WindowFixture {
  Q_OBJECT

  DocumentsArchiveBar& Bar() { return W().DocumentsArchive(); }
  // Reads the Data Files list rows in their shown order, so a comparison with a QStringList checks
  // order as well as names.
  QStringList DataFileNames() {
    QStringList names;
    for (int i = 0; i < W().DataFiles().List().count(); ++i)
      names << W().DataFiles().List().item(i)->text();
    return names;
  }

  // The archives are written here, apart from the documents folder, so they are still there after
  // the window is closed and a new folder is made.
  QTemporaryDir scratch_;

 private slots:
  void init() {
    NewDocuments();
    Open();
  }
  void cleanup() { Close(); }

  void anExportedFolderImportsIntoAnotherWindowAndRuns() {
    // The program leaves a data file, and the SAVE below adds the program itself, so the archive
    // has something to bring back in the other window.
    Run(QStringLiteral("OPEN \"notes\" FOR OUTPUT AS #1\nPRINT #1, \"kept\"\nCLOSE #1\nPRINT \"MOVED ON\""));
    QVERIFY(WaitForTerminal(QStringLiteral("MOVED ON\nOK\n")));
    TypeLine(QStringLiteral("SAVE \"moved\""));
    QVERIFY(WaitForTerminal(QStringLiteral("SAVE \"moved\"\nOK\n")));
    QString archive = scratch_.filePath(QStringLiteral("docs.tar"));
    QString message;
    QVERIFY2(Bar().ExportTo(archive, message), qPrintable(message));

    // Closing and reopening over a new documents folder stands in for another window; the empty
    // list checked next proves nothing came across before the import.
    Close();
    NewDocuments();
    Open();
    W().SelectTab(MainWindow::kDataTab);
    QVERIFY(DataFileNames().isEmpty());
    QVERIFY2(Bar().ImportFrom(archive, message), qPrintable(message));
    QCOMPARE(message, QStringLiteral("3 added, 0 stored beside this folder's own, 0 already here."));
    QCOMPARE(DataFileNames(), QStringList({"notes"}));  // the list was read again
    W().grab().save(QStringLiteral("/tmp/webpanels-window-files.png"));
    W().SelectTab(MainWindow::kOutputTab);
    TypeLine(QStringLiteral("LOAD \"moved\""));
    QVERIFY(WaitForTerminal(QStringLiteral("LOAD \"moved\"\nOK\n")));
    TypeLine(QStringLiteral("RUN"));
    QVERIFY(WaitForTerminal(QStringLiteral("MOVED ON\nOK\n")));
  }

  void anImportWaitsForTheProgramAndADamagedArchiveChangesNothing() {
    QString archive = scratch_.filePath(QStringLiteral("mine.tar"));
    QString message;
    QVERIFY(Bar().ExportTo(archive, message));
    // The endless loop keeps the program running, so the import below meets a running program and
    // must refuse.
    Run(QStringLiteral("DO\nLOOP"));
    QVERIFY(QTest::qWaitFor([this] { return W().Engine().IsRunning(); }, 3000));
    QVERIFY(!Bar().ImportFrom(archive, message));
    QCOMPARE(message, QStringLiteral("Stop the program first: it may be using its files."));
    W().Engine().BreakRun();
    QVERIFY(QTest::qWaitFor([this] { return !W().Engine().IsRunning(); }, 3000));

    QFile whole(archive), cut(scratch_.filePath(QStringLiteral("cut.tar")));
    QVERIFY(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    // Only the first 1200 bytes are copied, making an archive that ends early.
    cut.write(whole.read(1200));
    cut.close();
    // The folder's file list before the failed import must equal the list after it.
    QStringList before = QDir(documents_->path()).entryList(QDir::Files);
    QVERIFY(!Bar().ImportFrom(cut.fileName(), message));
    QVERIFY2(message.endsWith(QStringLiteral("was not imported: the archive is cut short.")),
             qPrintable(message));
    QCOMPARE(QDir(documents_->path()).entryList(QDir::Files), before);
  }
};

QTEST_MAIN(ArchiveTest)
#include "archive_test.moc"
