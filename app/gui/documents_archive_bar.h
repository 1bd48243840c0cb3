#pragma once
// Export and Import of the whole documents folder, a row at the foot of the Data Files tab: the
// same archive as `brindle export|import` and the browser edition's buttons.

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class DataFilesPanel;

class DocumentsArchiveBar : public QWidget {
  Q_OBJECT
 public:
  // running: whether a program runs (its files may be open, so an import waits for its end).
  DocumentsArchiveBar(std::function<bool()> running, QWidget* parent = nullptr);

  // The work behind the buttons, without the file dialogs: the message shown, and whether it went
  // well.
  bool ExportTo(const QString& path, QString& message);
  bool ImportFrom(const QString& path, QString& message);

  QPushButton& ExportButton() { return *export_; }
  QPushButton& ImportButton() { return *import_; }
  std::function<void()> onImported;  // the Data Files list reads the index again

 private:
  void OnExport();
  void OnImport();

  std::function<bool()> running_;
  QPushButton* export_;
  QPushButton* import_;
};

// Puts the row under the panel's buttons; an import refreshes its list.
DocumentsArchiveBar* AttachDocumentsArchive(DataFilesPanel& panel, std::function<bool()> running);
