/*
 * A row of two buttons that writes every document into one tar archive and adds the documents of
 * such an archive back. OnExport and OnImport only ask for a path and show the result in an
 * information or warning box; ExportTo and ImportFrom do the work and fill the message on every
 * path. An import is refused while the running callback reports a program. After an import that
 * stored anything, onImported lets the Data Files panel reread its list, and
 * AttachDocumentsArchive wires that to the panel's Setup.
 */
#include "app/gui/documents_archive_bar.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <string>

#include "app/gui/data_files_panel.h"
#include "app/gui/save_as_panel.h"  // the panel header holds a pointer to one
#include "app/gui/test_hooks.h"
#include "app/store/documents_archive.h"
#include "app/store/tar_archive.h"
#include "dalib/da_error.h"

namespace {

// An archive beyond this is refused before it is read: it is held whole in memory.
constexpr qint64 kMaxArchiveBytes = qint64{1} << 30;

// When the hook answers true, both button handlers return before any file dialog opens, so only
// ExportTo and ImportFrom are reached directly.
bool NoDialogs() {
  return HookNoDialogs();
}

}  // namespace

// running may be empty; ImportFrom tests it before calling it, and an empty one never blocks an
// import.
DocumentsArchiveBar::DocumentsArchiveBar(std::function<bool()> running, QWidget* parent)
    : QWidget(parent), running_(std::move(running)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  export_ = new QPushButton(tr("Export Documents..."), this);
  export_->setToolTip(tr("Save every program and data file as one archive, for another device"));
  import_ = new QPushButton(tr("Import Documents..."), this);
  import_->setToolTip(tr("Add the programs and data files of an archive; nothing here is overwritten"));
  row->addWidget(export_);
  row->addWidget(import_);
  row->addStretch(1);
  connect(export_, &QPushButton::clicked, this, &DocumentsArchiveBar::OnExport);
  connect(import_, &QPushButton::clicked, this, &DocumentsArchiveBar::OnImport);
}

// The documents are gathered before any file is opened, so a read failure (a DaError) leaves the
// target path untouched.
bool DocumentsArchiveBar::ExportTo(const QString& path, QString& message) {
  std::string archive;
  try {
    archive = ExportDocuments();
  } catch (const DaError& e) {
    message = tr("The documents could not be read: %1").arg(QString::fromStdString(e.Format()));
    return false;
  }
  // Written beside the target and renamed over it: a failure leaves no half archive.
  QSaveFile file(path);
  // The steps short-circuit: a failed open skips the write and a negative write skips the commit.
  // A QSaveFile left uncommitted discards its temporary file, so the old archive at path stays as
  // it was.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(archive.data(), static_cast<qint64>(archive.size())) < 0 || !file.commit()) {
    message = tr("%1 could not be written: %2").arg(path, file.errorString());
    return false;
  }
  message = tr("The documents are saved in %1.").arg(path);
  return true;
}

bool DocumentsArchiveBar::ImportFrom(const QString& path, QString& message) {
  if (running_ && running_()) {
    message = tr("Stop the program first: it may be using its files.");
    return false;
  }
  QFile file(path);
  // The size is checked only after a successful open. If the open fails, isOpen() is false and the
  // read error is reported. A 2 GiB file opens but exceeds the 2^30-byte limit, so it gets the
  // too-large message without being read.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxArchiveBytes) {
    message = file.isOpen() ? tr("%1 is too large for an archive of documents.").arg(path)
                            : tr("%1 could not be read: %2").arg(path, file.errorString());
    return false;
  }
  QByteArray bytes = file.readAll();
  try {
    ImportReport report =
        ImportDocuments(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // The three counts come straight from the import report.
    message = tr("%1 added, %2 stored beside this folder's own, %3 already here.")
                  .arg(report.added)
                  .arg(report.renamed)
                  .arg(report.unchanged);
    if (onImported) onImported();
    return true;
  } catch (const TarError& e) {
    message = tr("%1 was not imported: %2.").arg(path, QString::fromUtf8(e.what()));
  } catch (const DaError& e) {
    message = tr("The import stopped: %1").arg(QString::fromStdString(e.Format()));
    if (onImported) onImported();  // what was stored by then is listed
  }
  return false;
}

void DocumentsArchiveBar::OnExport() {
  if (NoDialogs()) return;
  QString path = QFileDialog::getSaveFileName(
      this, tr("Export Documents"), QStringLiteral("brindle-documents.tar"), tr("Archives (*.tar)"));
  // A cancelled dialog returns an empty path, and nothing is done.
  if (path.isEmpty()) return;
  QString message;
  bool ok = ExportTo(path, message);
  if (ok)
    QMessageBox::information(this, tr("Export Documents"), message);
  else
    QMessageBox::warning(this, tr("Export Documents"), message);
}

void DocumentsArchiveBar::OnImport() {
  if (NoDialogs()) return;
  QString path =
      QFileDialog::getOpenFileName(this, tr("Import Documents"), QString(), tr("Archives (*.tar)"));
  if (path.isEmpty()) return;
  QString message;
  bool ok = ImportFrom(path, message);
  if (ok)
    QMessageBox::information(this, tr("Import Documents"), message);
  else
    QMessageBox::warning(this, tr("Import Documents"), message);
}

DocumentsArchiveBar* AttachDocumentsArchive(DataFilesPanel& panel, std::function<bool()> running) {
  // The bar is a child of the panel, so Qt deletes it with the panel, and the panel reference in
  // the lambda outlives every call to it.
  auto* bar = new DocumentsArchiveBar(std::move(running), &panel);
  bar->onImported = [&panel] { panel.Setup(); };
  // If the panel's layout is not a box layout, the bar stays a child of the panel but no layout
  // places it.
  if (auto* layout = qobject_cast<QBoxLayout*>(panel.layout())) layout->addWidget(bar);
  return bar;
}
