#pragma once
// Choosing a code slot: to load from (the 99 user slots or the samples) or to save into (a user
// slot and a title).

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

class SlotDialog : public QDialog {
  Q_OBJECT
 public:
  SlotDialog(bool saving, QWidget* parent);
  int Slot() const;
  bool UserSlots() const { return !samples_ || !samples_->isChecked(); }
  QString Title() const { return title_ ? title_->text() : QString(); }

 private:
  void Fill();

  bool saving_;
  QListWidget* list_;
  QRadioButton* samples_ = nullptr;
  QLineEdit* title_ = nullptr;
};
