/*
 * Lists code slots as a scrolling column of flat buttons, which CreateButtons rebuilds from
 * SlotTitles when the panel opens and each time the User Code/Samples tab changes. Clicking a
 * button goes through its tag to Choose. Choose closes the panel and then hands onChosen the slot,
 * whether it is a user slot, and a proposed title. When saving, the tabs are hidden and only user
 * slots are listed.
 */
#include "app/gui/save_load_panel.h"

#include <QDialogButtonBox>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/store/program_store.h"
#include "dalib/da_error.h"

namespace {
QString DefaultTitle(int slot) {
  return QString::asprintf("Code Slot %d", slot);
}

// Programs beyond the automatic save are stored; an index that cannot be read counts as none.
bool AnyStoredPrograms() {
  try {
    return HasStoredPrograms();
  } catch (const DaError&) {
    return false;
  }
}
}  // namespace

SaveLoadPanel::SaveLoadPanel(bool loading, QWidget* parent) : QDialog(parent), loading_(loading) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(loading ? tr("Load") : tr("Save"));
  auto* layout = new QVBoxLayout(this);
  heading_ = new QLabel(loading ? QStringLiteral("LOAD CODE") : QStringLiteral("SAVE CODE"), this);
  heading_->setAlignment(Qt::AlignCenter);
  QFont bold = heading_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  heading_->setFont(bold);
  layout->addWidget(heading_);
  segments_ = new QTabBar(this);
  segments_->addTab(tr("User Code"));
  segments_->addTab(tr("Samples"));
  segments_->setExpanding(true);
  segments_->setVisible(loading);
  layout->addWidget(segments_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(close);
  // This is set before the currentChanged connection, so opening on Samples does not build the
  // list twice.
  if (loading && !AnyStoredPrograms()) segments_->setCurrentIndex(1);
  connect(segments_, &QTabBar::currentChanged, this, [this] {
    CreateButtons();
    scroll_->verticalScrollBar()->setValue(0);
  });
  resize(420, 520);
  CreateButtons();
}

void SaveLoadPanel::CreateButtons() {
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setSpacing(2);
  buttons_.clear();
  std::vector<SlotTitle> titles;
  try {
    // Saving always lists user slots. A failed read leaves titles empty and shows the error in
    // place of buttons.
    titles = SlotTitles(!loading_ || UserSlots());
  } catch (const DaError& e) {
    column->addWidget(
        new QLabel(tr("The list could not be read: %1").arg(QString::fromStdString(e.Format()))));
  }
  QFont font = this->font();
  font.setPointSize(15);
  for (size_t i = 0; i < titles.size(); ++i) {
    int slot = static_cast<int>(i) + 1;
    const SlotTitle& t = titles[i];
    auto* button = new QPushButton(t.has ? QString::fromStdString(t.title) : DefaultTitle(slot), list);
    button->setFont(font);
    button->setFlat(true);
    // The slot is stored as slot plus kTagOffset and read back by subtracting it, so slot 3
    // carries tag 9.
    button->setProperty("tag", slot + kTagOffset);
    // When loading, an empty slot's button stays disabled; when saving, every slot can be chosen.
    button->setEnabled(!loading_ || t.has);
    connect(button, &QPushButton::clicked, this,
            [this, button] { Choose(button->property("tag").toInt() - kTagOffset); });
    column->addWidget(button);
    buttons_.push_back(button);
  }
  column->addStretch(1);
  scroll_->setWidget(list);  // the old buttons go with the old list
}

void SaveLoadPanel::Choose(int slot) {
  // Out-of-range slots are ignored, so a call from outside cannot index past the buttons.
  if (slot < 1 || slot > static_cast<int>(buttons_.size())) return;
  QString title = buttons_[static_cast<size_t>(slot - 1)]->text();
  bool user = !loading_ || UserSlots();
  // A title equal to its default, such as "Code Slot 4" for slot 4, proposes no name.
  QString proposed = title == DefaultTitle(slot) ? QString() : title;
  // The callback is copied before accept, so it runs from a local even once the panel has closed.
  auto chosen = onChosen;
  accept();
  if (chosen) chosen(slot, user, proposed);
}
