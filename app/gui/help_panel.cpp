#include "app/gui/help_panel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dalib/da_file.h"

HelpPanel::HelpPanel(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Brindle Help"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto page = [this, row](const QString& label, const QString& file) {
    auto* button = new QPushButton(label, this);
    connect(button, &QPushButton::clicked, this, [this, file] { Show(file); });
    row->addWidget(button);
  };
  page(tr("Language"), QStringLiteral("HelpMain.html"));
  page(tr("Immediate Mode"), QStringLiteral("Immediate.html"));
  page(tr("Data Files"), QStringLiteral("DataFiles.html"));
  row->addStretch(1);
  auto* back = new QPushButton(tr("Back"), this);
  row->addWidget(back);
  layout->addLayout(row);
  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(false);
  browser_->setSearchPaths({QString::fromStdString(DaFileResourcesDir())});
  layout->addWidget(browser_, 1);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  resize(720, 640);
}

void HelpPanel::Show(const QString& page) {
  browser_->setSearchPaths({QString::fromStdString(DaFileResourcesDir())});
  browser_->setSource(QUrl(page));
  show();
  raise();
  activateWindow();
}
