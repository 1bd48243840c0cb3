#pragma once
// The help pages (HelpMain.html, Immediate.html, DataFiles.html among the resources) in a browser
// window of their own, never larger than the screen.

#include <QDialog>
#include <QTextBrowser>

class HelpPanel : public QDialog {
  Q_OBJECT
 public:
  explicit HelpPanel(QWidget* parent);
  // Shows a page (by file name) and brings the window forward.
  void Show(const QString& page = QStringLiteral("HelpMain.html"));
  QTextBrowser& Browser() { return *browser_; }

 private:
  static constexpr QSize kPreferredSize{720, 640};
  void FitOnScreen();

  QTextBrowser* browser_;
};
