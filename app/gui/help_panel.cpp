#include "app/gui/help_panel.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/gui/flow_layout.h"
#include "dalib/da_file.h"

HelpPanel::HelpPanel(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Brindle Help"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new FlowLayout;  // the page buttons wrap on a phone-narrow screen
  auto page = [this, row](const QString& label, const QString& file) {
    auto* button = new QPushButton(label, this);
    connect(button, &QPushButton::clicked, this, [this, file] { Show(file); });
    row->addWidget(button);
  };
  page(tr("Language"), QStringLiteral("HelpMain.html"));
  page(tr("Immediate Mode"), QStringLiteral("Immediate.html"));
  page(tr("Data Files"), QStringLiteral("DataFiles.html"));
  auto* back = new QPushButton(tr("Back"), this);
  row->addWidget(back);
  layout->addLayout(row);
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(false);
  browser_->setSearchPaths({QString::fromStdString(DaFileResourcesDir())});
  layout->addWidget(browser_, 1);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  resize(kPreferredSize);
}

// The preferred size where the screen has room, else the screen's room (less the frame), placed
// so that the whole frame is on the screen.
void HelpPanel::FitOnScreen() {
  QWidget* anchor = parentWidget() ? parentWidget()->window() : this;
  QScreen* screen = anchor->screen();
  if (!screen) return;
  QRect room = screen->availableGeometry();
  QSize frame = frameGeometry().size() - geometry().size();
  resize(kPreferredSize.boundedTo(room.size() - frame));
  QRect outer = frameGeometry();
  outer.moveLeft(
      std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
  outer.moveTop(
      std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
  move(outer.topLeft());
}

void HelpPanel::Show(const QString& page) {
  browser_->setSearchPaths({QString::fromStdString(DaFileResourcesDir())});
  browser_->setSource(QUrl(page));
  FitOnScreen();
  show();
  FitOnScreen();  // again with the frame the window system gave it
  raise();
  activateWindow();
}
