/*
 * Builds a name prompt with a heading that depends on the mode, a name field, a hidden error label
 * and Save/Cancel buttons. Save passes the typed name to onSave and closes only when that returns
 * an empty string. The panel deletes itself on close.
 */
#include "app/gui/save_as_panel.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

SaveAsPanel::SaveAsPanel(Mode mode, const QString& proposedName, QWidget* parent)
    : QDialog(parent), mode_(mode) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Save As"));
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(mode == kDataFile     ? QStringLiteral("Save Data File As:")
                        : mode == kScreenshot ? QStringLiteral("Save Screenshot As:")
                                              : QStringLiteral("Save Code As:"),
                        this);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  name_ = new QLineEdit(proposedName, this);
  name_->setMaxLength(127);
  name_->setMinimumWidth(300);
  error_ = new QLabel(this);
  error_->setStyleSheet(QStringLiteral("color: #b00000"));
  error_->setWordWrap(true);
  error_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  save_ = buttons->button(QDialogButtonBox::Save);
  layout->addWidget(heading_);
  layout->addWidget(name_);
  layout->addWidget(error_);
  layout->addWidget(buttons);
  // Run once now, so a panel opened with an empty proposed name starts with Save disabled.
  auto enable = [this] { save_->setEnabled(!name_->text().isEmpty()); };
  enable();
  connect(name_, &QLineEdit::textChanged, this, enable);
  connect(buttons, &QDialogButtonBox::accepted, this, &SaveAsPanel::Save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  name_->setFocus();
  name_->selectAll();
}

void SaveAsPanel::Save() {
  // Save is public and can be called directly, so an empty name is refused here as well.
  if (name_->text().isEmpty()) return;
  // Without a callback the save counts as done and the panel accepts.
  QString error = onSave ? onSave(name_->text()) : QString();
  // The error stays shown and the field keeps its text, so the user can correct the name and press
  // Save again.
  if (!error.isEmpty()) {
    error_->setText(error);
    error_->show();
    return;
  }
  accept();
}
