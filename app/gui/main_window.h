#pragma once
// The application window: the Code, Output and Data Files tabs over one engine. It creates the
// long-lived objects in a fixed order, switches tabs for runs, errors and breaks, and saves the
// program and settings when it is left or closed.

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <memory>

#include "app/gui/engine_driver.h"
#include "app/gui/engine_link.h"
#include "app/gui/gui_store.h"
#include "interp/shell.h"

class CodePanel;
class OutputPanel;
class HelpPanel;
class DataFilesPanel;
class DocumentsArchiveBar;
class PeerPickerDialog;
class WindowPeerLink;

class MainWindow : public QMainWindow, public Shell {
  Q_OBJECT
 public:
  enum Tab { kCodeTab = 0, kOutputTab = 1, kDataTab = 2 };
  static constexpr int kTerminalInitDelayMs = 300;

  MainWindow();
  ~MainWindow() override;

  CodePanel& Code() { return *code_; }
  OutputPanel& Output() { return *output_; }
  HelpPanel& Help() { return *help_; }
  DataFilesPanel& DataFiles() { return *data_; }
  DocumentsArchiveBar& DocumentsArchive() { return *archive_; }
  QTabWidget& Tabs() { return *tabs_; }
  EngineLink& Engine() { return engine_; }
  EngineDriver& Driver() { return *driver_; }
  // The last error or break alert, while it is open.
  QMessageBox* Alert() const { return alert_; }
  bool TerminalReady() const { return terminalReady_; }
  // The peer picker, while it is open.
  PeerPickerDialog* PeerPicker() const;

  void SelectTab(int tab);
  void OnRun();
  void OnBreak();
  // Run and Break in both toolbars show whether a program runs and whether Break can stop
  // anything; called whenever the engine may have changed.
  void UpdateToolbarButtons();
  // The program to slot 100, the colours and the window's own keys to the settings file.
  void SaveCodeAndSettings() override;

  // Shell
  void DisplayCodeError(int32_t code, int32_t commandIndex) override;
  void DisplayBreakMessage(int32_t commandIndex) override;
  bool OutputVisible() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void DelayedTerminalInit();
  void ShowPeerPicker();
  void StopFacesOffPortrait();
  void TabChanged(int tab);
  void ShowAlert(const QString& title);
  void ShowFault(const QString& message);
  void AddShortcuts();
  void ReleaseOrientationLock();

  EngineLink engine_;
  GuiStore store_;
  QTabWidget* tabs_;
  CodePanel* code_;
  OutputPanel* output_;
  HelpPanel* help_;
  DataFilesPanel* data_;
  DocumentsArchiveBar* archive_;
  std::unique_ptr<EngineDriver> driver_;
  QPointer<QMessageBox> alert_;
  WindowPeerLink* peer_ = nullptr;  // owned by engine_
  QPointer<QDialog> peerPicker_;
  QPointer<QAction> codeRun_, codeBreak_;
  int currentTab_ = -1;
  bool terminalReady_ = false;
  bool restoreColors_ = false;
  float backColor_[3] = {}, textColor_[3] = {};
};
