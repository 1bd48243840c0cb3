#pragma once
// Naming what is about to be saved: a code slot (the name becomes its title), a data file from
// the clipboard or an imported picture, or a screenshot. Save is enabled only while a name is
// typed; Return saves too. A name that cannot be used is explained in the panel, which stays open.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

class SaveAsPanel : public QDialog {
  Q_OBJECT
 public:
  enum Mode { kCodeSlot, kDataFile, kScreenshot };

  SaveAsPanel(Mode mode, const QString& proposedName, QWidget* parent);

  // Given the typed name; returns an error text to show, or empty when the save is done.
  std::function<QString(const QString& name)> onSave;

  Mode PanelMode() const { return mode_; }
  QLabel& Heading() { return *heading_; }
  QLineEdit& NameField() { return *name_; }
  QPushButton& SaveButton() { return *save_; }
  QLabel& ErrorLabel() { return *error_; }
  void Save();

 private:
  Mode mode_;
  QLabel* heading_;
  QLineEdit* name_;
  QPushButton* save_;
  QLabel* error_;
};
