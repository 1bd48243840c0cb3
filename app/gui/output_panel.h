#pragma once
// The Output tab: the terminal view shown on screen, its input field, touches and the toolbars
// (Run, Break, Screenshot, the tilt pad; the four line-editing keys).

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTouchEvent>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/gui/tilt_pad.h"
#include "terminal/tty_view.h"
#include "terminal/view_host.h"

class EngineLink;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The one-line field typed into over the terminal: Return commits, Up and Down move the line being
// edited, Escape breaks.
// Its text is drawn as the terminal draws its lines (the same font engine, weight and place), so a
// line looks the same while it is typed and once it is committed; Qt draws the caret and the
// selection over it.
class TerminalField : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  // The terminal's font (size in points) and text colour.
  void SetLook(float fontSize, Rgba color);
 signals:
  void upPressed();
  void downPressed();
  void escapePressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TextFont font_;
  Rgba color_{0, 1, 0, 1};
};

// Paints the view's composed screen: the frame buffer is a QImage whose pixels cairo draws into,
// and only the regions the view reported are composed and repainted.
class OutputView : public QWidget, public ViewHost {
  Q_OBJECT
 public:
  // The tilt the window feeds when the machine has no accelerometer: the pad's lean plus the
  // arrow keys held while a program runs.
  void SetPadLean(float x, float y);
  // Feeds the lean again in the device's axes (after the orientation changed).
  void FeedTilt();
  const ArrowTilt& Arrows() const { return arrows_; }

  OutputView(EngineLink& engine, QWidget* parent);
  ~OutputView() override;

  TTYView& Terminal() { return *view_; }
  TerminalField& Field() { return *field_; }
  // A line typed at the console was committed (it may have changed the program).
  std::function<void()> onLineCommitted;
  // A typed command met a fault it could not handle.
  std::function<void(const QString&)> onFault;
  // Called after anything may have started or released the engine.
  std::function<void()> onEngineMayGo;
  // The view was resized: the device record's orientation may have changed.
  std::function<void()> onOrientationChanged;
  // A screenshot was composed: the panel offers to save it.
  std::function<void(const QImage&)> onScreenshot;

  // Paint events so far, and a call after the first (for measurements).
  long FramesPainted() const { return framesPainted_; }
  std::function<void()> onFirstPaint;
  // The frame as last painted (device pixels), for tests and the smoke check.
  const QImage& Frame() const { return frame_; }
  // Composes what is pending without waiting for a paint event.
  void ComposeNow();
  // Lays the terminal out for the view's present size (done on every resize; a hidden view gets
  // its resize only when shown).
  void FitTerminal();
  // Opens a fresh field at the end of the text when nothing runs and none is open, and no line
  // typed at the console waits (unless that was just broken).
  void EnsurePrompt(bool afterBreak = false);
  void CommitField();
  // One of the line keys (Left, Up, Down, Right) on the open field.
  void FieldKey(void (TTYView::*key)());

  // ViewHost
  void ScheduleRepaint(const DaRect& rect) override;
  void OpenInputField(const DaRect& frame, std::string_view text, bool numeric) override;
  void CloseInputField() override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardImage(DaBitmap& image) override;
  void ScreenshotTaken(DaBitmap& image) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void EnsureFrame();
  void Compose(const QRegion& region);
  void StyleField();
  void HandleTouch(QTouchEvent* event);
  bool EngineWantsTouches() const;

  EngineLink& engine_;
  std::unique_ptr<TTYView> view_;
  TerminalField* field_;
  QImage frame_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  QRegion dirty_;
  bool mouseDown_ = false;
  int fieldsOpened_ = 0;
  ArrowTilt arrows_;
  float padX_ = 0, padY_ = 0;
  bool forwardingKey_ = false;  // a key on its way to the field (it may come back up ignored)
  long framesPainted_ = 0;
};

// How a toolbar's Run and Break show the run: Run reads "Running..." (pressed) while a program
// runs; Break is enabled while it can stop something (a run, a pause, an open input line, a
// console line that waits) and tinted red while a program runs.
struct RunButtonsState {
  bool running = false;
  bool breakable = false;
};
void ShowRunButtons(QToolBar& toolBar, QAction* run, QAction* stop, RunButtonsState state);

class OutputPanel : public QWidget {
  Q_OBJECT
 public:
  OutputPanel(EngineLink& engine, QWidget* parent = nullptr);
  OutputView& View() { return *view_; }
  QToolBar& ToolBar() { return *toolBar_; }
  // The four keys that edit the input line (Left, Up, Down, Right).
  QToolBar& KeysBar() { return *keysBar_; }
  // Lays the panel out at the size it is given even while another tab hides it, so that what
  // the terminal prints meanwhile wraps at the width it will be shown at.
  void LayOutHidden(const QRect& geometry);
  QAction& RunAction() { return *runAction_; }
  QAction& BreakAction() { return *breakAction_; }
  // Run and Break as ShowRunButtons; the Screenshot button while a program runs, Help else.
  void UpdateToolbarButtons(RunButtonsState state);
  QAction& ScreenshotAction() { return *screenshotAction_; }
  QAction& HelpAction() { return *helpAction_; }
  // The tilt pad, shown only on a machine without an accelerometer.
  TiltPad& Tilt() { return *tiltPad_; }
  void ShowTiltPad(bool show);
  // A first start's pointer to the program and Run, until a program runs.
  void ShowFirstStartHint(bool show);
  QLabel& FirstStartHint() { return *hint_; }
  // The hint's link to the Code tab.
  std::function<void()> onShowCode;
  // The Run and Break buttons' actions (set by the window, which owns the run).
  std::function<void()> onRun, onBreak;
  // The Help button's action: the console's help page.
  std::function<void()> onHelp;
  // A screenshot is on the clipboard: offer to save it as a data file.
  std::function<void(const QImage&)> onSaveScreenshot;

 private:
  void TakeScreenshot();
  void OfferScreenshot(const QImage& image);

  OutputView* view_;
  QToolBar* toolBar_;
  QToolBar* keysBar_;
  TiltPad* tiltPad_;
  QAction* tiltAction_ = nullptr;
  QAction* runAction_;
  QAction* breakAction_;
  QAction* screenshotAction_;
  QAction* helpAction_;
  QLabel* notice_;
  QLabel* hint_;
};
