#pragma once
// The Data Files tab: the data files on drive A, made from the clipboard (text or picture) or an
// imported picture, viewed, e-mailed and deleted. A failed write is shown here and changes nothing.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

class SaveAsPanel;
class StorageHost;

// One data file's contents: a picture, or its bytes as text, under a caption.
class DataFileViewPanel : public QDialog {
  Q_OBJECT
 public:
  explicit DataFileViewPanel(QWidget* parent);
  void Show(const QString& name);
  QLabel& Caption() { return *caption_; }
  QLabel& Picture() { return *picture_; }
  QPlainTextEdit& Text() { return *text_; }

 private:
  QLabel* caption_;
  QLabel* picture_;
  QPlainTextEdit* text_;
};

class DataFilesPanel : public QWidget {
  Q_OBJECT
 public:
  DataFilesPanel(StorageHost& store, QWidget* parent = nullptr);

  // The list again from the index, the buttons and labels after it.
  void Setup();
  void EnableButtons();
  // The picture (or, without one, the clipboard) into a new data file; empty or the error text.
  QString PasteNewDataFile(const QString& name);
  void SelectFile(const QString& name);
  QString SelectedName() const;
  void SetPendingPicture(const QImage& picture) { pending_ = picture; }

  void OnPaste();
  void OnImportPicture();
  // Imports a picture file (turned upright) and asks for its name.
  void ImportPicture(const QString& path);
  void OnView();
  void OnDelete();
  void OnEmail();

  QListWidget& List() { return *list_; }
  QLabel& ClipboardLabel() { return *clipboardLabel_; }
  QLabel& CountLabel() { return *countLabel_; }
  QLabel& BusyOverlay() { return *busy_; }
  QPushButton& PasteButton() { return *paste_; }
  QPushButton& ViewButton() { return *view_; }
  QPushButton& DeleteButton() { return *delete_; }
  QPushButton& EmailButton() { return *email_; }
  // The panels and questions while they are open.
  SaveAsPanel* SaveAs() const { return saveAs_; }
  DataFileViewPanel* Viewer() const { return viewer_; }
  QMessageBox* Question() const { return question_; }
  // The last error shown (a failed write or mail), for the status line and the tests.
  QString LastError() const { return lastError_; }

  // A screenshot to be named and saved (the Output tab's camera).
  SaveAsPanel* OfferScreenshot(const QImage& image);
  std::function<void()> onScreenshotSaved;

 private:
  void ShowBusy(const QString& text);
  void HideBusy();
  void ShowError(const QString& text);
  SaveAsPanel* OpenSaveAs(int mode);

  StorageHost& store_;
  QListWidget* list_;
  QLabel* clipboardLabel_;
  QLabel* countLabel_;
  QLabel* status_;
  QLabel* busy_;
  QPushButton *paste_, *import_, *view_, *delete_, *email_;
  QImage pending_;
  QPointer<SaveAsPanel> saveAs_;
  QPointer<DataFileViewPanel> viewer_;
  QPointer<QMessageBox> question_;
  QString lastError_;
};
