// The storage panels on the offscreen platform: the code slot panels, the Data Files tab (paste,
// import, view, delete, e-mail), the clipboard statements, printing to PDF and failed writes.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/gui/code_panel.h"
#include "app/gui/data_files.h"
#include "app/gui/data_files_panel.h"
#include "app/gui/main_window.h"
#include "app/gui/output_panel.h"
#include "app/gui/save_as_panel.h"
#include "app/gui/save_load_panel.h"
#include "app/store/console_store.h"
#include "dalib/da_file.h"
#include "dalib/da_ini.h"
#include "terminal/tty_view.h"
#include "tests/gui/window_fixture.h"

// Each test slot runs between init() and cleanup(), so it gets a fresh documents folder, an empty
// clipboard, the starting PATH and a newly opened window; nothing carries over from one test to
// the next.
class PanelsTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  // Holds PATH as it was when the run started. FakeMailer and withoutAMailClientSaysSo replace
  // PATH, and init() puts this value back before each test.
  QByteArray path_;

  // The window is rebuilt in every init(), so this reference is only good until cleanup() closes
  // the window.
  DataFilesPanel& Data() { return W().DataFiles(); }
  // Reads the file that belongs to a drive-A data file under the documents folder, with the prefix
  // used as it stands. A file that cannot be opened gives an empty array, so a missing file and an
  // empty file compare the same.
  QByteArray DataBytes(const QString& name) {
    QFile file(Doc(QStringLiteral("*^&A") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Loads the program index from disk on every call, so the result reflects what was written and
  // not any copy held in memory. The tests treat 0 as meaning that no entry exists.
  static int32_t Entry(char drive, const char* name) {
    DaIniFile index;
    LoadIndex(index, kProgramIndex);
    return FindProgramEntry(index, drive, name);
  }
  // A file and its index entry, as a BASIC program would leave them.
  static void Store(char drive, const char* name, const std::string& bytes) {
    // The file is written before its entry is added. Tests later delete one side (the file) to get
    // an index entry whose file is gone.
    DaFileSave(ProgramFilePath(drive, name).c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
    ConsoleStore().AddProgramEntry(drive, name, "");
  }

  // A fake xdg-email that records its arguments, one per line.
  QString FakeMailer() {
    // The bin folder lives inside the test's documents folder, so it is deleted with that folder
    // in cleanup().
    QString bin = Doc(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QString script = bin + QStringLiteral("/xdg-email");
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    QString args = bin + QStringLiteral("/args");
    // The '>' applies to the whole loop, so each run overwrites the args file and ReadLines sees
    // only the latest call. An argument that contains a newline would appear as more than one
    // line.
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.toUtf8() + "'\n");
    file.close();
    // The script must be executable by its owner, or it cannot be run when found through PATH.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // PATH is replaced rather than extended, so no other xdg-email on the machine can be found;
    // init() restores the saved PATH for the next test.
    qputenv("PATH", bin.toUtf8());
    return args;
  }

  // Returns an empty list when the mailer never ran. Because of SkipEmptyParts, an empty argument
  // would be dropped from the list.
  QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private slots:
  void initTestCase() { path_ = qgetenv("PATH"); }

  // The order matters: PATH first, then a new folder, and the clipboard is cleared before Open(),
  // so the panel's first look at the clipboard finds nothing.
  void init() {
    qputenv("PATH", path_);
    NewDocuments();
    QGuiApplication::clipboard()->clear();
    Open();
  }

  // Unsetting BRINDLE_PRINT_TO_PDF here keeps the PDF redirection to the one test that sets it.
  void cleanup() {
    Close();
    qunsetenv("BRINDLE_PRINT_TO_PDF");
  }

  // Of the seven entries, x.bas and PROG.BAS are program files (either case), other.txt is on
  // drive B, and gone.txt has lost its file, which leaves notes, table.txt and the long name. The
  // comparison also fixes that order.
  void listShowsDataFilesOfDriveAOnly() {
    // The length argument keeps the trailing zero byte, which a plain string literal would drop: 8
    // bytes, like a stored program.
    Store('A', "x.bas", std::string("PRINT 1\0", 8));
    Store('A', "PROG.BAS", std::string("PRINT 2\0", 8));
    Store('A', "notes", "n");
    Store('A', "table.txt", "t");
    Store('B', "other.txt", "b");
    Store('A', "gone.txt", "g");
    // Only the file goes; its index entry stays, so the listing must check that the file exists.
    QFile::remove(Doc(QStringLiteral("*^&Agone.txt")));
    std::string hundred(100, 'h');  // as long as the language lets a name be: listed whole
    Store('A', hundred.c_str(), "h");
    // Setup() lists again, picking up the entries stored after the window opened.
    Data().Setup();
    QStringList names;
    for (int i = 0; i < Data().List().count(); ++i)
      names << Data().List().item(i)->text();
    QCOMPARE(names, QStringList({"notes", "table.txt", QString::fromStdString(hundred)}));
    QCOMPARE(Data().CountLabel().text(), QStringLiteral("There are 3 data files in total"));
    // The name field takes what the language takes (127 characters), and no more.
    QVERIFY(DataFileNameError(std::string(127, 'n')).empty());
    QVERIFY(!DataFileNameError(std::string(128, 'n')).empty());
    // Nothing selected: nothing to view, delete or mail.
    QVERIFY(!Data().ViewButton().isEnabled());
    QVERIFY(!Data().DeleteButton().isEnabled());
    QVERIFY(!Data().EmailButton().isEnabled());
    QCOMPARE(Data().ClipboardLabel().text(), QStringLiteral("Nothing to Paste"));
    QVERIFY(!Data().PasteButton().isEnabled());
  }

  // The zero byte that a paste adds is checked below: "hi" becomes 3 bytes and "hello" becomes 6.
  void pastingTextMakesAFileWithItsZeroByteAndSelectsIt() {
    QGuiApplication::clipboard()->setText(QStringLiteral("hi"));
    // The clipboard change reaches the panel through the event loop, so the label is polled. "hi"
    // counts as 2 characters; the zero byte is added only when stored.
    QTRY_COMPARE(Data().ClipboardLabel().text(), QStringLiteral("There is Text in Clipboard: 2 characters"));
    QVERIFY(Data().PasteButton().isEnabled());
    Data().OnPaste();
    SaveAsPanel* panel = Data().SaveAs();
    QVERIFY(panel);
    QCOMPARE(panel->Heading().text(), QStringLiteral("Save Data File As:"));
    QVERIFY(!panel->SaveButton().isEnabled());  // no name yet
    QTest::keyClicks(&panel->NameField(), QStringLiteral("greeting"));
    QVERIFY(panel->SaveButton().isEnabled());
    // Pressing Return in the name field saves, just as the Save button does.
    QTest::keyClick(&panel->NameField(), Qt::Key_Return);
    // SaveAs() returns null once the panel is gone, and that happens through the event loop, hence
    // QTRY.
    QTRY_VERIFY(!Data().SaveAs());
    QCOMPARE(DataBytes(QStringLiteral("greeting")), QByteArray("hi\0", 3));
    QCOMPARE(Data().SelectedName(), QStringLiteral("greeting"));
    QVERIFY(Data().ViewButton().isEnabled() && Data().DeleteButton().isEnabled());
    // Pasting again under the same name replaces the contents, with one entry.
    QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
    // An empty QString means success; on failure the call returns the error text. It stores under
    // the name given and skips the name panel.
    QCOMPARE(Data().PasteNewDataFile(QStringLiteral("greeting")), QString());
    QCOMPARE(DataBytes(QStringLiteral("greeting")), QByteArray("hello\0", 6));
    QCOMPARE(Data().List().count(), 1);
  }

  // The rejected names are a program extension in upper case, a path with a folder, and a leading
  // dot.
  void namesThatCannotBeUsedAreExplained_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("program") << "x.BAS";
    QTest::newRow("folder") << "a/b";
    QTest::newRow("dot") << ".hidden";
  }
  void namesThatCannotBeUsedAreExplained() {
    QFETCH(QString, name);
    QGuiApplication::clipboard()->setText(QStringLiteral("hi"));
    Data().OnPaste();
    SaveAsPanel* panel = Data().SaveAs();
    // setText followed by a direct Save() call bypasses the button's enabled state, so the name
    // check is reached for every row.
    panel->NameField().setText(name);
    panel->Save();
    QVERIFY(Data().SaveAs());  // still open, saying why
    QVERIFY(!panel->ErrorLabel().text().isEmpty());
    QCOMPARE(Data().List().count(), 0);
    // No index entry may be written for a rejected name either.
    QCOMPARE(Entry('A', name.toUtf8().constData()), 0);
  }

  void aFailedWriteChangesNothingAndIsShown() {
    Store('A', "notes", "old");
    // A folder where the file would go: the write cannot replace it.
    QDir().mkdir(Doc(QStringLiteral("*^&Ablocked")));
    QGuiApplication::clipboard()->setText(QStringLiteral("new"));
    // A byte copy of the index taken before the failed paste; it must come out identical
    // afterwards.
    QByteArray index = [&] {
      QFile f(Doc(kProgramIndex));
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    }();
    // The error comes back from the call and is also kept as LastError.
    QString error = Data().PasteNewDataFile(QStringLiteral("blocked"));
    QVERIFY(!error.isEmpty());
    QCOMPARE(Data().LastError(), error);
    QCOMPARE(Entry('A', "blocked"), 0);
    QFile f(Doc(kProgramIndex));
    f.open(QIODevice::ReadOnly);
    QCOMPARE(f.readAll(), index);
    // An unrelated file that was already stored keeps its contents.
    QCOMPARE(DataBytes(QStringLiteral("notes")), QByteArray("old"));
  }

  void pictureFromTheClipboardIsStoredAsPngAndViewed() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    QTRY_COMPARE(Data().ClipboardLabel().text(), QStringLiteral("There is Image in Clipboard"));
    QCOMPARE(Data().PasteNewDataFile(QStringLiteral("pic.png")), QString());
    // Stored bytes start with the PNG signature, whatever format the clipboard held.
    QVERIFY(DataBytes(QStringLiteral("pic.png")).startsWith("\x89PNG"));
    Data().OnView();
    DataFileViewPanel* viewer = Data().Viewer();
    QVERIFY(viewer);
    // A 4x3 PNG is far below 0.005 MB, so the size reads 0.00 at two decimals.
    QCOMPARE(viewer->Caption().text(), QStringLiteral("pic.png: 4x3 pixels; 0.00 MB."));
    // Pictures show only the caption; the text view is hidden.
    QVERIFY(viewer->Text().isHidden());
  }

  void viewingTextShowsItsBytesInCourier() {
    Store('A', "notes", std::string("hi\0", 3));
    Data().SelectFile(QStringLiteral("notes"));
    Data().OnView();
    DataFileViewPanel* viewer = Data().Viewer();
    // The caption counts all 3 bytes, but the text shown stops before the zero byte.
    QCOMPARE(viewer->Caption().text(), QStringLiteral("notes: 3 bytes"));
    QCOMPARE(viewer->Text().toPlainText(), QStringLiteral("hi"));
    QCOMPARE(viewer->Text().font().family(), QStringLiteral("Courier New"));
    QCOMPARE(viewer->Text().font().pointSize(), 16);
    viewer->close();
    // The file went away after it was listed.
    QFile::remove(Doc(QStringLiteral("*^&Anotes")));
    // The name is still selected; OnView reads the file again at this point, so the file's removal
    // since listing shows up as a failed load.
    Data().OnView();
    QCOMPARE(Data().Viewer()->Caption().text(), QStringLiteral("notes: COULD NOT LOAD"));
  }

  void deleteAsksAndCancelKeepsTheFile() {
    Store('A', "notes", "n");
    Data().SelectFile(QStringLiteral("notes"));
    Data().OnDelete();
    QMessageBox* box = Data().Question();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Delete \"notes\"?"));
    QCOMPARE(box->text(), QStringLiteral("Delete \"notes\"?"));
    QCOMPARE(box->informativeText(), QStringLiteral("Please Confirm"));
    QPushButton* cancel = nullptr;
    QPushButton* remove = nullptr;
    for (QAbstractButton* b : box->buttons())
      (b->text() == "Cancel" ? cancel : remove) = qobject_cast<QPushButton*>(b);
    QCOMPARE(remove->text(), QStringLiteral("Delete"));
    cancel->click();
    QTRY_VERIFY(!Data().Question());
    QVERIFY(QFile::exists(Doc(QStringLiteral("*^&Anotes"))));
    QCOMPARE(Data().List().count(), 1);

    // The second round confirms, and the list, the file and the index entry all go.
    Data().OnDelete();
    for (QAbstractButton* b : Data().Question()->buttons())
      if (b->text() == "Delete") b->click();
    QTRY_COMPARE(Data().List().count(), 0);
    QVERIFY(!QFile::exists(Doc(QStringLiteral("*^&Anotes"))));
    QCOMPARE(Entry('A', "notes"), 0);
  }

  // The file vanishes after selection. Confirming still removes the index entry and leaves
  // LastError empty, so a missing file is not reported.
  void deletingANameWhoseFileIsGoneRemovesTheEntry() {
    Store('A', "notes", "n");
    Data().SelectFile(QStringLiteral("notes"));
    QFile::remove(Doc(QStringLiteral("*^&Anotes")));
    Data().OnDelete();
    for (QAbstractButton* b : Data().Question()->buttons())
      if (b->text() == "Delete") b->click();
    QTRY_COMPARE(Entry('A', "notes"), 0);
    QVERIFY(Data().LastError().isEmpty());
  }

  void importedPicturesAreTurnedUpright() {
    QString jpeg = Doc(QStringLiteral("side.jpg"));
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QImageWriter writer(jpeg, "jpeg");
    // The picture is 40x20 with a 90-degree rotation written into the JPEG's orientation data, so
    // a reader that honours it sees 20x40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(wide));
    // Importing opens the data-file name panel. The test expects the saving call that follows to
    // store the imported picture upright, at 20x40.
    Data().ImportPicture(jpeg);
    QVERIFY(Data().SaveAs());
    QCOMPARE(Data().SaveAs()->Heading().text(), QStringLiteral("Save Data File As:"));
    QCOMPARE(Data().PasteNewDataFile(QStringLiteral("photo.png")), QString());
    QImage stored = QImage::fromData(DataBytes(QStringLiteral("photo.png")));
    QCOMPARE(stored.size(), QSize(20, 40));
    // For a file that does not exist, LastError names the file.
    Data().ImportPicture(Doc(QStringLiteral("missing.jpg")));
    QVERIFY(Data().LastError().contains("missing.jpg"));
  }

  void emailOpensTheMailClientWithTheFile() {
    QString args = FakeMailer();
    // 9 bytes with the zero byte; the mailed body is "hi there" without it.
    Store('A', "notes", std::string("hi there\0", 9));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(image);
    // An image stored as pic.dat goes out as an attachment: the subject becomes pic.png and the
    // last argument is a path to a 2x2 picture file.
    QCOMPARE(Data().PasteNewDataFile(QStringLiteral("pic.dat")), QString());
    Data().SelectFile(QStringLiteral("notes"));
    QVERIFY(Data().EmailButton().isEnabled());
    Data().OnEmail();
    // Text data goes as the body: --utf8, then the subject (the file name), then --body with the
    // text.
    QCOMPARE(ReadLines(args), QStringList({"--utf8", "--subject", "notes", "--body", "hi there"}));
    Data().SelectFile(QStringLiteral("pic.dat"));
    Data().OnEmail();
    QStringList sent = ReadLines(args);
    QCOMPARE(sent.mid(0, 3), QStringList({"--utf8", "--subject", "pic.png"}));
    QVERIFY(sent.last().endsWith("/pic.png"));
    QCOMPARE(QImage(sent.last()).size(), QSize(2, 2));
    // EMAIL from the terminal sends the program listing.
    TypeLine(QStringLiteral("10 PRINT \"MAILED\""));
    TypeLine(QStringLiteral("EMAIL"));
    // The command runs through the terminal, so the args file is polled until the listing's call
    // appears.
    QTRY_COMPARE(ReadLines(args).mid(0, 3), QStringList({"--utf8", "--subject", "Basic Code"}));
    QVERIFY(ReadLines(args).join('\n').contains("PRINT \"MAILED\""));
  }

  void withoutAMailClientSaysSo() {
    // This folder is never created, so no xdg-email can be found. The Email button stays disabled
    // even with a file selected, and EMAIL reports the error at the terminal.
    qputenv("PATH", Doc(QStringLiteral("empty")).toUtf8());
    Store('A', "notes", "n");
    Data().SelectFile(QStringLiteral("notes"));
    QVERIFY(!Data().EmailButton().isEnabled());
    TypeLine(QStringLiteral("EMAIL"));
    QTRY_VERIFY(TerminalText().contains("ERROR: Email is not available on this device"));
  }

  void copyStatementsFillTheDesktopClipboard() {
    TypeLine(QStringLiteral("PRINT \"ONE\""));
    TypeLine(QStringLiteral("COPY TTY"));
    // COPY TTY copies the terminal text, including the output, the OK and its own command line.
    QTRY_VERIFY(QGuiApplication::clipboard()->text().contains("ONE\nOK\nCOPY TTY"));
    TypeLine(QStringLiteral("COPY GFX"));
    QTRY_VERIFY(!QGuiApplication::clipboard()->image().isNull());
    // An image placed by COPY GFX also changes the Data Files clipboard label.
    QTRY_COMPARE(Data().ClipboardLabel().text(), QStringLiteral("There is Image in Clipboard"));
  }

  void screenshotIsSavedAsADataFile() {
    QImage shot(8, 6, QImage::Format_RGB32);
    shot.fill(Qt::white);
    W().SelectTab(MainWindow::kOutputTab);
    // The run stays held while the name panel is open. Saving switches to the Data tab, releases
    // the hold and selects the new file.
    W().Output().onSaveScreenshot(shot);
    QVERIFY(W().Driver().IsHeld());
    SaveAsPanel* panel = Data().SaveAs();
    QCOMPARE(panel->Heading().text(), QStringLiteral("Save Screenshot As:"));
    panel->NameField().setText(QStringLiteral("shot.png"));
    panel->Save();
    QCOMPARE(W().Tabs().currentIndex(), int(MainWindow::kDataTab));
    QVERIFY(!W().Driver().IsHeld());
    QCOMPARE(Data().SelectedName(), QStringLiteral("shot.png"));
    QCOMPARE(QImage::fromData(DataBytes(QStringLiteral("shot.png"))).size(), QSize(8, 6));
  }

  // Buttons are zero-based, so index 6 is Code Slot 7. The save panel hides the segment control
  // and proposes an empty name the first time.
  void saveIntoSlot7ThenItsTitleIsShown() {
    CodePanel& code = W().Code();
    code.Editor().setPlainText(QStringLiteral("PRINT \"SEVEN\"\n"));
    code.OpenLoadPanel(true);
    SaveLoadPanel* panel = code.SlotPanel();
    QCOMPARE(panel->Heading().text(), QStringLiteral("SAVE CODE"));
    QVERIFY(panel->Segments().isHidden());
    QCOMPARE(int(panel->Buttons().size()), 99);
    QCOMPARE(panel->Buttons()[6]->text(), QStringLiteral("Code Slot 7"));
    QVERIFY(panel->Buttons()[6]->isEnabled());
    panel->Buttons()[6]->click();
    SaveAsPanel* saveAs = code.SaveAs();
    QVERIFY(saveAs);
    QCOMPARE(saveAs->Heading().text(), QStringLiteral("Save Code As:"));
    QCOMPARE(saveAs->NameField().text(), QString());
    saveAs->NameField().setText(QStringLiteral("Games"));
    saveAs->Save();
    QTRY_VERIFY(!code.SaveAs());

    // Once something is stored, the load panel shows the segments and starts on the user slots
    // (index 0). An empty slot, such as slot 8, is disabled.
    code.OpenLoadPanel(false);
    panel = code.SlotPanel();
    QCOMPARE(panel->Heading().text(), QStringLiteral("LOAD CODE"));
    QVERIFY(!panel->Segments().isHidden());
    QCOMPARE(panel->Segments().currentIndex(), 0);  // a program is stored now
    QCOMPARE(panel->Buttons()[6]->text(), QStringLiteral("Games"));
    QVERIFY(panel->Buttons()[6]->isEnabled());
    QCOMPARE(panel->Buttons()[7]->text(), QStringLiteral("Code Slot 8"));
    QVERIFY(!panel->Buttons()[7]->isEnabled());
    // The editor is cleared so that the text that follows can only have come from the slot.
    code.Editor().setPlainText(QString());
    panel->Buttons()[6]->click();
    QCOMPARE(code.Text(), QStringLiteral("PRINT \"SEVEN\"\n"));

    // Saving again proposes the slot's title.
    code.OpenLoadPanel(true);
    code.SlotPanel()->Buttons()[6]->click();
    QCOMPARE(code.SaveAs()->NameField().text(), QStringLiteral("Games"));
    code.SaveAs()->close();
  }

  void aSlotThatCannotBeWrittenSaysSoAndKeepsThePanel() {
    CodePanel& code = W().Code();
    code.Editor().setPlainText(QStringLiteral("PRINT 1\n"));
    // A folder placed at slot 3's file path makes the save fail. The panel stays open with the
    // error, no entry is written and the editor text is left as it was.
    QDir().mkdir(Doc(QStringLiteral("*^&A__code_slot_3.bas")));
    code.OpenLoadPanel(true);
    code.SlotPanel()->Buttons()[2]->click();
    code.SaveAs()->NameField().setText(QStringLiteral("Three"));
    code.SaveAs()->Save();
    QVERIFY(code.SaveAs());
    QCOMPARE(code.SaveAs()->ErrorLabel().text(),
             QStringLiteral("The program could not be saved in code slot 3."));
    QCOMPARE(Entry('A', "__code_slot_3.bas"), 0);
    QCOMPARE(code.Text(), QStringLiteral("PRINT 1\n"));
    code.SaveAs()->close();
  }

  void loadingASample() {
    CodePanel& code = W().Code();
    code.OpenLoadPanel(false);
    SaveLoadPanel* panel = code.SlotPanel();
    // With nothing stored, the load panel opens on the samples segment (index 1).
    QCOMPARE(panel->Segments().currentIndex(), 1);  // nothing stored yet: the samples
    QCOMPARE(panel->Buttons()[0]->text(), QStringLiteral("Hello: names and INPUT"));
    panel->Buttons()[0]->click();
    QFile sample(QStringLiteral(BRINDLE_SOURCE_DIR "/resources/samples/hello.bas"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // The loaded text must begin with the sample file's first line, trimmed of its line ending.
    QString first = QString::fromUtf8(sample.readLine()).trimmed();
    QVERIFY(code.Text().startsWith(first));
    // Back to the user slots: none can be loaded yet.
    code.OpenLoadPanel(false);
    // Switching to segment 0 shows all 99 user slots, and each is disabled because none is stored.
    code.SlotPanel()->Segments().setCurrentIndex(0);
    QCOMPARE(int(code.SlotPanel()->Buttons().size()), 99);
    for (QPushButton* b : code.SlotPanel()->Buttons())
      QVERIFY(!b->isEnabled());
    code.SlotPanel()->close();
  }

  void airprintPrintsTheTerminalToPdf() {
    QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The check reads the PDF back through pdftotext, so the test is skipped where that tool is
    // missing.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QString pdf = Doc(QStringLiteral("listing.pdf"));
    // With this variable set, AIRPRINT writes a PDF to the given path; cleanup() unsets it.
    qputenv("BRINDLE_PRINT_TO_PDF", pdf.toUtf8());
    TypeLine(QStringLiteral("PRINT \"HELLO PRINTER\""));
    TypeLine(QStringLiteral("AIRPRINT"));
    QTRY_VERIFY(QFile::exists(pdf));
    QProcess reader;
    // The "-" argument makes pdftotext write the text to standard output; the wait is limited to
    // 10 seconds.
    reader.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(10000));
    QString text = QString::fromUtf8(reader.readAllStandardOutput());
    QVERIFY2(text.contains("HELLO PRINTER"), qPrintable(text));
    // The printed page holds the whole terminal: the PRINT output and the AIRPRINT line itself.
    QVERIFY(text.contains("AIRPRINT"));
  }
};

QTEST_MAIN(PanelsTest)
#include "panels_test.moc"
