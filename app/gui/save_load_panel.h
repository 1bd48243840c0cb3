#pragma once
// The code slots, to load from or save into: one button per slot, its title or "Code Slot n".
// Loading offers the 99 user slots and the samples (empty slots cannot be chosen); saving offers
// the user slots and then asks for the name.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <functional>
#include <vector>

class SaveLoadPanel : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTagOffset = 6;

  SaveLoadPanel(bool loading, QWidget* parent);

  // A slot was chosen (the panel has closed): user slot or sample n, and the proposed name when
  // saving (empty for a slot that still has its default title).
  std::function<void(int slot, bool user, const QString& proposedName)> onChosen;

  bool Loading() const { return loading_; }
  QLabel& Heading() { return *heading_; }
  // The segment control (user code, samples), shown only when loading.
  QTabBar& Segments() { return *segments_; }
  bool UserSlots() const { return segments_->currentIndex() == 0; }
  const std::vector<QPushButton*>& Buttons() const { return buttons_; }
  void Choose(int slot);

 private:
  void CreateButtons();

  bool loading_;
  QLabel* heading_;
  QTabBar* segments_;
  QScrollArea* scroll_;
  std::vector<QPushButton*> buttons_;
};
