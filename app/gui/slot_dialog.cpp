/*
 * Shows slots as a list whose items carry, in user roles, the slot number, whether the slot holds
 * a program, and its title. Fill rebuilds the list from SlotTitles whenever the My
 * Programs/Samples choice changes. Saving adds a title field that follows the selected slot's
 * stored title. OK accepts only when a slot is chosen and, when saving, the title is not blank;
 * callers then read Slot, UserSlots and Title.
 */
#include "app/gui/slot_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/store/program_store.h"

SlotDialog::SlotDialog(bool saving, QWidget* parent) : QDialog(parent), saving_(saving) {
  setWindowTitle(saving ? tr("Save Program") : tr("Load Program"));
  auto* layout = new QVBoxLayout(this);
  if (!saving) {
    auto* row = new QHBoxLayout;
    auto* mine = new QRadioButton(tr("My Programs"), this);
    samples_ = new QRadioButton(tr("Samples"), this);
    mine->setChecked(true);
    row->addWidget(mine);
    row->addWidget(samples_);
    layout->addLayout(row);
    // Only samples_ is connected; with two exclusive buttons its toggled signal fires on every
    // switch.
    connect(samples_, &QRadioButton::toggled, this, &SlotDialog::Fill);
  }
  list_ = new QListWidget(this);
  layout->addWidget(list_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(saving ? tr("Save") : tr("Load"));
  if (saving) {
    layout->addWidget(new QLabel(tr("Title:"), this));
    title_ = new QLineEdit(this);
    title_->setMaxLength(127);
    layout->addWidget(title_);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
      QListWidgetItem* item = list_->item(row);
      // Choosing an empty slot leaves whatever was typed in place.
      if (item && item->data(Qt::UserRole + 1).toBool())
        title_->setText(item->data(Qt::UserRole + 2).toString());
    });
  }
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Slot() <= 0) return;
    // A title of only spaces counts as blank, and the dialog stays open.
    if (saving_ && title_->text().trimmed().isEmpty()) return;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click goes through the same checks as OK by emitting accepted.
  connect(list_, &QListWidget::itemDoubleClicked, buttons, [buttons] { emit buttons->accepted(); });
  resize(360, 480);
  Fill();
  // Nothing saved yet: the samples are what there is to load.
  if (!saving && list_->count() == 0) samples_->setChecked(true);
}

void SlotDialog::Fill() {
  list_->clear();
  std::vector<SlotTitle> titles = SlotTitles(UserSlots());
  for (size_t i = 0; i < titles.size(); ++i) {
    int slot = static_cast<int>(i) + 1;
    const SlotTitle& t = titles[i];
    // Loading lists only what can be loaded; saving offers every slot.
    if (!saving_ && !t.has) continue;
    QString title = QString::fromStdString(t.title);
    auto* item = new QListWidgetItem(
        t.has ? QStringLiteral("%1. %2").arg(slot).arg(title) : tr("%1. (empty)").arg(slot), list_);
    item->setData(Qt::UserRole, slot);
    item->setData(Qt::UserRole + 1, t.has);
    item->setData(Qt::UserRole + 2, title);
  }
  // Selecting the first row gives OK a slot and, when saving, fills the title.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

int SlotDialog::Slot() const {
  QListWidgetItem* item = list_->currentItem();
  // 0 means no selection, which the OK handler refuses.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}
