/*
 * The Data Files tab and its viewer dialog. DataFilesPanel lists the data file names and enables
 * its buttons from the selection and the clipboard. It creates files through a SaveAsPanel whose
 * onSave calls PasteNewDataFile, which takes the pending picture first, then a clipboard picture,
 * then clipboard text with a zero byte added. DataFileViewPanel shows a file as a picture when its
 * bytes decode as one, otherwise as text up to its first zero byte. Errors go to a red status
 * line, and a busy overlay covers the panel during slow steps.
 */
#include "app/gui/data_files_panel.h"

#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMimeData>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "app/gui/data_files.h"
#include "app/gui/flow_layout.h"
#include "app/gui/mail.h"
#include "app/gui/save_as_panel.h"
#include "app/gui/test_hooks.h"
#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "interp/storage_host.h"

namespace {
QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// Encodes the image as PNG bytes in memory through a QBuffer, without a file.
QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The whole data file, or nothing when it cannot be read.
bool LoadDataFile(const QString& name, QByteArray& bytes) {
  // DaFileLoad returns the size and fills the buffer; on a DaError, bytes is left untouched and
  // false is returned.
  try {
    std::unique_ptr<char[]> data;
    int32_t size = DaFileLoad(DataFilePath(name.toStdString()).c_str(), data);
    bytes = QByteArray(data.get(), size);
    return true;
  } catch (const DaError&) {
    return false;
  }
}

// A null image when the clipboard holds no data or no picture.
QImage ClipboardImage() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasImage()) return {};
  return qvariant_cast<QImage>(mime->imageData());
}

QString ClipboardText() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime && mime->hasText() ? mime->text() : QString();
}

}  // namespace

// ---- DataFileViewPanel ----

DataFileViewPanel::DataFileViewPanel(QWidget* parent) : QDialog(parent) {
  // Closing deletes the dialog, so each view builds a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Data File"));
  auto* layout = new QVBoxLayout(this);
  caption_ = new QLabel(this);
  caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // No parent here: setWidget below puts it inside the scroll area's viewport, and Show walks two
  // parents up from it to reach the scroll area.
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(picture_);
  scroll->setWidgetResizable(true);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  // The monospace hint lets Qt choose another fixed-width font where Courier New is missing.
  QFont courier(QStringLiteral("Courier New"), 16);
  courier.setStyleHint(QFont::Monospace);
  text_->setFont(courier);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(caption_);
  layout->addWidget(scroll, 1);
  layout->addWidget(text_, 1);
  layout->addWidget(close);
  // The dialog starts as large as the window it opens over.
  if (parent) resize(parent->window()->size());
}

void DataFileViewPanel::Show(const QString& name) {
  QByteArray bytes;
  bool loaded = LoadDataFile(name, bytes);
  QImage image;
  // Any format Qt can decode counts as a picture; bytes that do not decode leave the image null
  // and are shown as text.
  if (loaded) image.loadFromData(bytes);
  QWidget* pictureView = picture_->parentWidget()->parentWidget();  // the scroll area
  if (!loaded) {
    caption_->setText(QString::asprintf("%s: COULD NOT LOAD", name.toUtf8().constData()));
    pictureView->hide();
    text_->hide();
  } else if (!image.isNull()) {
    // Shown at the screen's scale: one picture pixel to one screen pixel.
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    picture_->setPixmap(pixmap);
    // The size is given in binary megabytes: 3,145,728 bytes shows as 3.00 MB.
    caption_->setText(QString::asprintf("%s: %dx%d pixels; %0.2f MB.", name.toUtf8().constData(),
                                        image.width(), image.height(), bytes.size() / 1024.0 / 1024.0));
    pictureView->show();
    text_->hide();
  } else {
    // Pasted text ends in its zero byte, which is not shown.
    int end = bytes.indexOf('\0');
    // Text with no zero byte is shown whole.
    text_->setPlainText(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
    caption_->setText(QString::asprintf("%s: %d bytes", name.toUtf8().constData(), int(bytes.size())));
    pictureView->hide();
    text_->show();
  }
}

// ---- DataFilesPanel ----

DataFilesPanel::DataFilesPanel(StorageHost& store, QWidget* parent) : QWidget(parent), store_(store) {
  auto* layout = new QVBoxLayout(this);
  clipboardLabel_ = new QLabel(this);
  countLabel_ = new QLabel(this);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  status_ = new QLabel(this);
  status_->setStyleSheet(QStringLiteral("color: #b00000"));
  status_->setWordWrap(true);
  status_->hide();
  // Each button is added through the lambda below, which ties its click to a member function of
  // this panel.
  auto* buttons = new FlowLayout;  // wraps on a narrow window
  auto button = [&](const QString& text, const QString& tip, void (DataFilesPanel::*action)()) {
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    return b;
  };
  paste_ = button(tr("Paste"), tr("Save the clipboard's text or picture as a data file"),
                  &DataFilesPanel::OnPaste);
  import_ = button(tr("Import Picture..."), tr("Save a picture file as a data file"),
                   &DataFilesPanel::OnImportPicture);
  view_ = button(tr("View"), tr("Show the selected data file"), &DataFilesPanel::OnView);
  email_ =
      button(tr("E-mail"), tr("Send the selected data file with your mail client"), &DataFilesPanel::OnEmail);
  delete_ = button(tr("Delete"), tr("Delete the selected data file"), &DataFilesPanel::OnDelete);
  layout->addWidget(clipboardLabel_);
  layout->addWidget(list_, 1);
  layout->addWidget(countLabel_);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  busy_ = new QLabel(this);
  busy_->setAlignment(Qt::AlignCenter);
  // The half-transparent overlay is sized and raised by ShowBusy each time it is shown.
  busy_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 160); color: white; font-size: 16pt;"));
  busy_->hide();
  // A tap makes the row current before it selects it: the buttons follow the selection.
  connect(list_, &QListWidget::itemSelectionChanged, this, &DataFilesPanel::EnableButtons);
  connect(list_, &QListWidget::itemDoubleClicked, this, &DataFilesPanel::OnView);
  // A change to the clipboard updates the Paste button and the label that describes what could be
  // pasted.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &DataFilesPanel::EnableButtons);
  Setup();
}

// Reloads the names from the index; on a DaError the names read so far stay listed and the error
// is shown. It also drops any pending picture, so callers that set one must do so after calling
// it.
void DataFilesPanel::Setup() {
  list_->clear();
  try {
    for (const std::string& name : DataFileNames())
      list_->addItem(FromStd(name));
  } catch (const DaError& e) {
    ShowError(tr("The list of data files could not be read: %1").arg(FromStd(e.Format())));
  }
  pending_ = QImage();
  EnableButtons();
}

void DataFilesPanel::EnableButtons() {
  QImage image = ClipboardImage();
  QString text = ClipboardText();
  paste_->setEnabled(!image.isNull() || !text.isEmpty());
  if (!image.isNull())
    clipboardLabel_->setText(QStringLiteral("There is Image in Clipboard"));
  else if (!text.isEmpty())
    clipboardLabel_->setText(
        QString::asprintf("There is Text in Clipboard: %d characters", int(text.length())));
  else
    clipboardLabel_->setText(QStringLiteral("Nothing to Paste"));
  countLabel_->setText(QString::asprintf("There are %d data files in total", list_->count()));
  // A current row counts only while it is selected, as SelectedName requires.
  bool selected = !SelectedName().isEmpty();
  view_->setEnabled(selected);
  delete_->setEnabled(selected);
  // E-mail needs both a selection and a mail client that CanSendMail finds; the tip says which is
  // missing.
  email_->setEnabled(selected && CanSendMail());
  email_->setToolTip(CanSendMail() ? tr("Send the selected data file with your mail client")
                                   : tr("No mail client is configured (xdg-email was not found)"));
}

// A row can be current without being selected; the name is then empty, and View, E-mail and Delete
// do nothing.
QString DataFilesPanel::SelectedName() const {
  QListWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// The list is reloaded first, so a file just written appears; with single selection, setCurrentRow
// selects the row, and if several rows match, the last one wins.
void DataFilesPanel::SelectFile(const QString& name) {
  Setup();
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->text() == name) list_->setCurrentRow(row);
  EnableButtons();
}

void DataFilesPanel::ShowBusy(const QString& text) {
  // The overlay covers the whole panel, and repaint draws it at once, since the work that follows
  // runs before the event loop would paint.
  busy_->setText(text);
  busy_->setGeometry(rect());
  busy_->show();
  busy_->raise();
  busy_->repaint();
}

void DataFilesPanel::HideBusy() {
  busy_->hide();
}

// An empty text hides the status line; lastError_ keeps the last message either way.
void DataFilesPanel::ShowError(const QString& text) {
  lastError_ = text;
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
}

// Any name panel still open is closed first, so one is open at a time; the panel is returned so a
// caller can replace its onSave.
SaveAsPanel* DataFilesPanel::OpenSaveAs(int mode) {
  if (saveAs_) saveAs_->close();
  auto* panel = new SaveAsPanel(static_cast<SaveAsPanel::Mode>(mode), QString(), this);
  saveAs_ = panel;
  panel->onSave = [this](const QString& name) { return PasteNewDataFile(name); };
  panel->open();
  return panel;
}

void DataFilesPanel::OnPaste() {
  // With no pending picture, the saved bytes come from the clipboard.
  pending_ = QImage();
  OpenSaveAs(SaveAsPanel::kDataFile);
}

SaveAsPanel* DataFilesPanel::OfferScreenshot(const QImage& image) {
  // Setup clears pending_, so it runs before the screenshot is set.
  Setup();
  pending_ = image;
  SaveAsPanel* panel = OpenSaveAs(SaveAsPanel::kScreenshot);
  // The screenshot's callback runs only after a save with no error.
  panel->onSave = [this](const QString& name) {
    QString error = PasteNewDataFile(name);
    if (error.isEmpty() && onScreenshotSaved) onScreenshotSaved();
    return error;
  };
  return panel;
}

void DataFilesPanel::OnImportPicture() {
  // When HookNoDialogs is true, no file dialog opens and nothing is imported.
  if (HookNoDialogs()) return;
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  QString path = QFileDialog::getOpenFileName(this, tr("Import Picture"), pictures,
                                              tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
  if (!path.isEmpty()) ImportPicture(path);
}

void DataFilesPanel::ImportPicture(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);  // a photo taken on its side is stored upright
  QImage picture = reader.read();
  if (picture.isNull()) {
    ShowError(
        tr("%1 could not be read as a picture: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
    return;
  }
  ShowError({});
  OpenSaveAs(SaveAsPanel::kDataFile);
  // The picture waits in pending_ until the name panel saves; Paste, Setup and a successful save
  // clear it.
  pending_ = picture;
}

// A bad name is answered before anything is written; the message goes back to the name panel as
// its result, and an empty result means the file was saved.
QString DataFilesPanel::PasteNewDataFile(const QString& name) {
  std::string stored = name.toStdString();
  std::string invalid = DataFileNameError(stored);
  if (!invalid.empty()) return FromStd(invalid);
  ShowBusy(QStringLiteral("Creating New Data File..."));
  QByteArray bytes;
  QImage clipboardImage = ClipboardImage();
  if (!pending_.isNull()) {
    bytes = Png(pending_);
  } else if (!clipboardImage.isNull()) {
    bytes = Png(clipboardImage);
  } else if (QString text = ClipboardText(); !text.isEmpty()) {
    bytes = text.toUtf8();
    // The zero byte marks the text's end; the viewer and the mail stop at it.
    bytes.append('\0');
  } else {
    HideBusy();
    return tr("There is nothing on the clipboard to paste.");
  }
  try {
    SaveDataFile(store_, stored, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const DaError& e) {
    HideBusy();
    QString error = tr("%1 could not be saved: %2").arg(name, FromStd(e.Format()));
    ShowError(error);
    return error;
  }
  pending_ = QImage();
  ShowError({});
  // The new file is selected; SelectFile reloads the list through Setup.
  SelectFile(name);
  HideBusy();
  return {};
}

void DataFilesPanel::OnView() {
  QString name = SelectedName();
  if (name.isEmpty()) return;
  ShowBusy(QStringLiteral("Opening a Data File..."));
  // Any earlier viewer is closed before a new one is made, so one is open at a time.
  if (viewer_) viewer_->close();
  viewer_ = new DataFileViewPanel(this);
  viewer_->Show(name);
  // open() shows the dialog and returns at once, so the overlay is hidden while the dialog stays
  // up.
  viewer_->open();
  HideBusy();
}

void DataFilesPanel::OnDelete() {
  QString name = SelectedName();
  if (name.isEmpty()) return;
  // The question is the alert's title; a desktop shows titles in the frame, so it leads the text too.
  QString title = QString::asprintf("Delete \"%s\"?", name.toUtf8().constData());
  auto* box = new QMessageBox(QMessageBox::Question, title, title, QMessageBox::NoButton, this);
  box->setInformativeText(QStringLiteral("Please Confirm"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Cancel is the default button, so Return keeps the file.
  box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
  QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
  // Only a click on Delete removes the file; Escape or closing the alert leaves it. The list is
  // reloaded after a deletion, whether or not it succeeded.
  connect(box, &QMessageBox::finished, this, [this, box, remove, name] {
    if (box->clickedButton() != remove) return;
    try {
      store_.RemoveProgramEntry(name.toStdString().c_str(), 'A');
      ShowError({});
    } catch (const DaError& e) {
      ShowError(tr("%1 could not be deleted: %2").arg(name, FromStd(e.Format())));
    }
    Setup();
  });
  question_ = box;
  box->open();
}

void DataFilesPanel::OnEmail() {
  QString name = SelectedName();
  if (name.isEmpty()) return;
  ShowBusy(QStringLiteral("Preparing to Email..."));
  QByteArray bytes;
  if (!LoadDataFile(name, bytes)) {
    HideBusy();
    ShowError(tr("%1 could not be read.").arg(name));
    return;
  }
  MailMessage message;
  QImage image;
  // A file that decodes as a picture goes as an attachment; any other file goes as the mail's
  // text.
  image.loadFromData(bytes);
  if (!image.isNull()) {
    // The attachment under the name with the extension png, in a folder of its own that the
    // mail client may still read after this returns.
    QString base = QFileInfo(name).completeBaseName();
    // completeBaseName drops only the last extension: "photo.jpg" becomes "photo.png" and "a.b.c"
    // becomes "a.b.png"; an empty base falls back to the whole name.
    if (base.isEmpty()) base = name;
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("brindle-mail-XXXXXX")));
    folder.setAutoRemove(false);
    QString file = folder.filePath(base + QStringLiteral(".png"));
    // The folder's name gets its six X's replaced by QTemporaryDir; an invalid folder or a failed
    // PNG write stops here with nothing sent.
    if (!folder.isValid() || !image.save(file, "PNG")) {
      HideBusy();
      ShowError(tr("The picture could not be prepared for the mail."));
      return;
    }
    message.subject = base + QStringLiteral(".png");
    message.body = tr("A picture made with Brindle, the BASIC programming environment.");
    message.attachment = file;
  } else {
    int end = bytes.indexOf('\0');
    message.subject = name;
    // Only the text before the first zero byte goes into the mail.
    message.body = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
  }
  QString error = SendMail(message);
  HideBusy();
  // ShowError with an empty result hides the status line.
  ShowError(error);
}
