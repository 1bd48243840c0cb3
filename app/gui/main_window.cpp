#include "app/gui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include "app/gui/code_panel.h"
#include "app/gui/data_files_panel.h"
#include "app/gui/device_screen.h"
#include "app/gui/documents_archive_bar.h"
#include "app/gui/help_panel.h"
#include "app/gui/output_panel.h"
#include "app/gui/peer_picker.h"
#include "app/gui/test_hooks.h"
#include "app/gui/window_settings.h"
#include "app/store/program_store.h"
#include "devices/face_recognizer.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"

MainWindow::MainWindow() {
  setWindowTitle(tr("Brindle"));
  WindowSettings settings = LoadWindowSettings();
  QSize size(settings.width > 0 ? settings.width : 820, settings.height > 0 ? settings.height : 640);
  if (QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize());
  resize(size.expandedTo(QSize(320, 240)));

  // The device record first: the terminal measures its font by it.
  FillDeviceFromScreen(*this);
  tabs_ = new QTabWidget(this);
  setCentralWidget(tabs_);

  // The tabs; the output panel publishes the terminal view on the engine's record.
  code_ = new CodePanel(engine_, tabs_);
  if (settings.codeFontPixels > 0) code_->Editor().SetFontPixels(settings.codeFontPixels);
  output_ = new OutputPanel(engine_, tabs_);
  data_ = new DataFilesPanel(store_, tabs_);
  tabs_->addTab(code_, tr("Code"));
  tabs_->addTab(output_, tr("Output"));
  tabs_->addTab(data_, tr("Data Files"));
  archive_ = AttachDocumentsArchive(*data_, [this] { return engine_.IsRunning(); });
  TTYView& terminal = output_->View().Terminal();
  store_.view = &terminal;
  store_.window = this;
  store_.programChanged = [this] { code_->WriteProgramText(); };
  std::unique_ptr<WindowPeerLink> peer = MakeWindowPeerLink();
  peer_ = peer.get();
  // Asked for from inside a slice: shown once the slice is over.
  peer_->onPickerWanted = [this] { QTimer::singleShot(0, this, &MainWindow::ShowPeerPicker); };
  engine_.Attach(&terminal, this, &store_, !HookNoSound(), std::move(peer));
  output_->ShowTiltPad(!engine_.HasTiltSensor());
  output_->View().SetPadLean(0, 0);  // without a sensor the machine lies flat until leant
  driver_ = std::make_unique<EngineDriver>(engine_, [this] { return OutputVisible(); });
  connect(driver_.get(), &EngineDriver::RunStopped, this, [this] {
    ReleaseOrientationLock();
    output_->View().EnsurePrompt();
    code_->WriteProgramText();
    UpdateToolbarButtons();
  });
  output_->View().onEngineMayGo = [this] {
    driver_->Kick();
    UpdateToolbarButtons();
  };
  connect(driver_.get(), &EngineDriver::BurstDone, this, &MainWindow::UpdateToolbarButtons);
  output_->View().onOrientationChanged = [this] {
    output_->View().FeedTilt();  // a lean held follows the screen round
    StopFacesOffPortrait();
  };
  connect(driver_.get(), &EngineDriver::Fault, this, &MainWindow::ShowFault);
  output_->View().onFault = [this](const QString& message) { ShowFault(message); };
  // The editor always shows the program the console changed (NEW, LOAD, numbered lines).
  output_->View().onLineCommitted = [this] {
    if (!engine_.IsRunning()) code_->WriteProgramText();
  };
  output_->onRun = [this] { OnRun(); };
  output_->onShowCode = [this] { SelectTab(kCodeTab); };
  output_->ShowFirstStartHint(!settings.found);
  output_->onBreak = [this] { OnBreak(); };
  output_->onSaveScreenshot = [this](const QImage& image) {
    // The program waits while the screenshot is named.
    driver_->Hold(true);
    connect(data_->OfferScreenshot(image), &QDialog::finished, this, [this] { driver_->Hold(false); });
  };
  data_->onScreenshotSaved = [this] { SelectTab(kDataTab); };
  connect(&output_->View().Field(), &TerminalField::escapePressed, this, &MainWindow::OnBreak);
  code_->onRun = [this] { OnRun(); };
  code_->onBreak = [this] { OnBreak(); };
  for (QAction* action : code_->ToolBar().actions()) {
    if (action->text() == tr("Run")) codeRun_ = action;
    if (action->text() == tr("Break")) codeBreak_ = action;
  }

  help_ = new HelpPanel(this);
  code_->onHelp = [this] { help_->Show(); };
  output_->onHelp = [this] { help_->Show(QStringLiteral("Immediate.html")); };

  // The last program (slot 100), or sample 2 on the first start.
  code_->LoadCode(100, true);

  if (settings.hasColors) {
    restoreColors_ = true;
    std::copy(settings.backColor, settings.backColor + 3, backColor_);
    std::copy(settings.textColor, settings.textColor + 3, textColor_);
  }
  AddShortcuts();
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::TabChanged);
  tabs_->setCurrentIndex(settings.found ? settings.lastTab : kOutputTab);
  TabChanged(tabs_->currentIndex());
  QTimer::singleShot(kTerminalInitDelayMs, this, &MainWindow::DelayedTerminalInit);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    // Leaving the application saves the program, as quitting does.
    if (state == Qt::ApplicationInactive && terminalReady_) SaveCodeAndSettings();
  });
}

MainWindow::~MainWindow() {
  driver_.reset();
  // The engine goes before the panels: its view (in the Output panel) must outlive it. Nothing
  // the panels do while they are destroyed may reach it any more.
  tabs_->blockSignals(true);
  engine_.Detach();
  delete tabs_;
}

void MainWindow::AddShortcuts() {
  auto shortcut = [this](const QKeySequence& keys, auto action) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, action);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { OnRun(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Period), [this] { OnBreak(); });
  // Escape in the Find box goes back to the program; everywhere else it breaks a run.
  shortcut(QKeySequence(Qt::Key_Escape), [this] {
    if (code_->SearchField().hasFocus())
      code_->Editor().setFocus();
    else
      OnBreak();
  });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
    SelectTab(kCodeTab);
    code_->SearchField().setFocus();
    code_->SearchField().selectAll();
  });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    SelectTab(kCodeTab);
    code_->OpenLoadPanel(true);
  });
  shortcut(QKeySequence(Qt::Key_F1), [this] { help_->Show(); });
  // Quitting saves as closing the window does.
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] {
    close();
    QCoreApplication::quit();
  });
}

void MainWindow::DelayedTerminalInit() {
  TTYView& terminal = output_->View().Terminal();
  // Opened on another tab, the terminal still lays out at the width it will be shown at.
  output_->LayOutHidden(tabs_->currentWidget()->geometry());
  terminal.Init();  // the banner
  if (restoreColors_) {
    terminal.SetBkColor(backColor_[0], backColor_[1], backColor_[2]);
    terminal.SetTextColor(textColor_[0], textColor_[1], textColor_[2]);
  }
  terminalReady_ = true;
  output_->View().EnsurePrompt();
  driver_->Kick();
  UpdateToolbarButtons();
}

void MainWindow::SelectTab(int tab) {
  if (tabs_->currentIndex() != tab) tabs_->setCurrentIndex(tab);
}

void MainWindow::TabChanged(int tab) {
  int previous = currentTab_;
  currentTab_ = tab;
  if (previous == kCodeTab && tab != kCodeTab) code_->ParseText();  // editing ends
  help_->hide();
  if (tab == kCodeTab) {
    code_->WriteProgramText();  // the console may have changed the program
  } else if (tab == kDataTab) {
    data_->SelectFile(data_->SelectedName());  // programs may have written data files
  } else if (tab == kOutputTab) {
    output_->View().Terminal().ResetTouches();
    engine_.SetTouches(0, 0, 0, 0, 0);
    if (terminalReady_) output_->View().EnsurePrompt();
    // The keys go to the field when one is open, else to the view (a PAUSE, the arrow keys' tilt).
    if (output_->View().Field().isVisible())
      output_->View().Field().setFocus();
    else
      output_->View().setFocus();
    driver_->Kick();  // a run goes on while its output is shown
  }
  UpdateToolbarButtons();
}

void MainWindow::OnRun() {
  if (!code_->ParseText(true)) {  // too large a text runs nothing: the editor says why and shows it
    SelectTab(kCodeTab);
    return;
  }
  SaveCodeAndSettings();
  if (alert_) alert_->close();
  output_->ShowFirstStartHint(false);  // found its way
  engine_.StartRun();
  SelectTab(kOutputTab);
  driver_->Kick();
  UpdateToolbarButtons();
}

// A run that stopped by a break or an error holds no lock on the orientation any more, as one
// that ended does; the record then follows the window's shape again.
void MainWindow::ReleaseOrientationLock() {
  if (engine_.IsRunning()) return;
  output_->View().Terminal().UnlockOrientation();
  UpdateDeviceOrientation(output_->View());
}

void MainWindow::OnBreak() {
  engine_.BreakRun();
  ReleaseOrientationLock();
  if (!engine_.IsRunning()) output_->View().EnsurePrompt(true);
  UpdateToolbarButtons();
}

void MainWindow::UpdateToolbarButtons() {
  RunButtonsState state;
  state.running = engine_.IsRunning();
  state.breakable = state.running || engine_.IsPaused() || engine_.IsConsoleLineWaiting() ||
                    output_->View().Terminal().IsInputing();
  output_->UpdateToolbarButtons(state);
  ShowRunButtons(code_->ToolBar(), codeRun_, codeBreak_, state);
}

void MainWindow::SaveCodeAndSettings() {
  if (!engine_.IsRunning()) code_->ParseText();
  engine_.SaveCodeAndSettings();
  QSize size = isMaximized() || isFullScreen() ? normalGeometry().size() : this->size();
  SaveWindowSettings(size.width(), size.height(), tabs_->currentIndex(), code_->Editor().FontPixels());
}

void MainWindow::ShowAlert(const QString& title) {
  if (alert_) alert_->close();
  alert_ = new QMessageBox(QMessageBox::Warning, title, QString(), QMessageBox::Ok, this);
  alert_->setObjectName(QStringLiteral("runAlert"));
  alert_->setText(title);
  alert_->setAttribute(Qt::WA_DeleteOnClose);
  // Not modal in the event loop's sense: the engine's slice that raised it returns at once.
  if (!HookNoDialogs()) alert_->open();
}

// A fault no statement handled: the run has ended; the window goes on.
void MainWindow::ShowFault(const QString& message) {
  if (alert_) alert_->close();
  alert_ = new QMessageBox(QMessageBox::Critical, tr("Error"), message, QMessageBox::Cancel, this);
  alert_->setObjectName(QStringLiteral("faultAlert"));
  alert_->setAttribute(Qt::WA_DeleteOnClose);
  if (!HookNoDialogs()) alert_->open();
}

void MainWindow::DisplayCodeError(int32_t, int32_t commandIndex) {
  if (commandIndex < 0) return;
  QString title = QString::fromUtf8(engine_.ErrorText());
  SelectTab(kCodeTab);
  code_->ShowErrorLine(commandIndex);
  ShowAlert(title);
}

void MainWindow::DisplayBreakMessage(int32_t commandIndex) {
  SelectTab(kCodeTab);
  code_->SelectLine(commandIndex);
  ShowAlert(tr("Program Interrupted"));
}

bool MainWindow::OutputVisible() const {
  return tabs_ && tabs_->currentIndex() == kOutputTab;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  SaveCodeAndSettings();
  help_->close();
  event->accept();
}

PeerPickerDialog* MainWindow::PeerPicker() const {
  return static_cast<PeerPickerDialog*>(peerPicker_.data());
}

void MainWindow::ShowPeerPicker() {
  if (!peer_->IsPickerVisible() || peerPicker_) return;
  auto* picker = new PeerPickerDialog(*peer_, this);
  picker->setAttribute(Qt::WA_DeleteOnClose);
  // Connect or Cancel: the engine's peer wait takes the event at once.
  connect(picker, &QDialog::finished, this, [this] { driver_->Kick(); });
  peerPicker_ = picker;
  picker->open();
}

// The camera sees faces only with the camera on top: turning the window away from portrait while
// the recognizer runs stops it and says why.
void MainWindow::StopFacesOffPortrait() {
  auto* face = dynamic_cast<CameraFaceRecognizer*>(engine_.Face());
  if (!face || !face->IsRunning() || Device().orientation == 1) return;
  face->Stop();
  if (alert_) alert_->close();
  alert_ = new QMessageBox(QMessageBox::Warning, tr("Face Recognizer Error"),
                           tr("Device orientation has changed -- camera is no longer on top. Aborting face "
                              "recognition."),
                           QMessageBox::NoButton, this);
  alert_->setObjectName(QStringLiteral("faceAlert"));
  alert_->addButton(tr("Dismiss"), QMessageBox::AcceptRole);
  alert_->setAttribute(Qt::WA_DeleteOnClose);
  if (!HookNoDialogs()) alert_->open();
}
