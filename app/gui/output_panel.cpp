#include "app/gui/output_panel.h"

#include <cairo.h>

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "app/gui/device_screen.h"
#include "app/gui/engine_link.h"
#include "app/gui/flow_layout.h"
#include "dalib/da_file.h"
#include "terminal/device.h"
#include "terminal/fonts.h"

namespace {

// The view's raster as a QImage (copied: the view releases its bitmap when it returns).
QImage ToImage(DaBitmap& bitmap) {
  QImage image(reinterpret_cast<const uchar*>(bitmap.pixels), bitmap.width, bitmap.height, bitmap.bytesPerRow,
               QImage::Format_ARGB32_Premultiplied);
  return image.copy();
}

QColor ToColor(Rgba c) {
  return QColor::fromRgbF(c.r, c.g, c.b, 1);
}

}  // namespace

void TerminalField::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      emit upPressed();
      return;
    case Qt::Key_Down:
      emit downPressed();
      return;
    case Qt::Key_Escape:
      emit escapePressed();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Committed here, and no further: the line may have started a listing whose page waits
      // for the next key, which this one is not.
      QLineEdit::keyPressEvent(event);
      event->accept();
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void TerminalField::SetLook(float fontSize, Rgba color) {
  const FontFamily* family = FindFontFamily("American Typewriter");
  if (!font_.IsSet() || font_.Size() != fontSize) font_.Set(*family, family->faces[0], fontSize);
  color_ = color;
  update();
}

void TerminalField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);  // the selection; Qt's own glyphs and caret are transparent
  if (!font_.IsSet()) return;
  // The text starts where Qt starts it (scrolled with it), its top where the terminal puts its
  // lines (the field stands 2 points above the line); the caret goes after the glyph it follows.
  QString before = text().left(cursorPosition());
  double x = cursorRect().x() + 5 - QFontMetricsF(font()).horizontalAdvance(before);
  double caret = std::min(x + font_.Width(before.toStdString()), width() - 2.0);
  QPainter painter(this);
  if (!text().isEmpty()) {
    qreal dpr = devicePixelRatioF();
    QImage layer(
        QSize(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr)))),
        QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(layer.bits(), CAIRO_FORMAT_ARGB32, layer.width(), layer.height(),
                                            static_cast<int>(layer.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, dpr, dpr);
    cairo_set_source_rgba(cr, color_.r, color_.g, color_.b, 1);
    DrawTextAt(cr, font_, text().toStdString(), x, 2, 0, 0, nullptr, nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    layer.setDevicePixelRatio(dpr);
    if (hasSelectedText()) {
      // Selected glyphs in the background colour on the selection, as Qt would draw them.
      QPainter mask(&layer);
      mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
      double from = x + font_.Width(text().left(selectionStart()).toStdString());
      double to = from + font_.Width(selectedText().toStdString());
      mask.fillRect(QRectF(from, 0, to - from, height()), palette().color(QPalette::HighlightedText));
    }
    painter.drawImage(QPointF(0, 0), layer);
  }
  if (hasFocus() && !hasSelectedText())
    painter.fillRect(QRectF(caret, 2, 1.5, font_.LineHeight()),
                     QColor::fromRgbF(color_.r, color_.g, color_.b));
}

OutputView::OutputView(EngineLink& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_AcceptTouchEvents);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 120);
  view_ = std::make_unique<TTYView>(this, 320, 480);
  field_ = new TerminalField(this);
  field_->hide();
  field_->setFrame(false);
  field_->setMaxLength(254);
  // The field shows its own text over the terminal: the view's copy of it is filled just before
  // the view acts on it, and is empty otherwise, so the view does not draw the text a second time.
  connect(field_, &QLineEdit::returnPressed, this, &OutputView::CommitField);
  connect(field_, &TerminalField::upPressed, this, [this] { FieldKey(&TTYView::UpKey); });
  connect(field_, &TerminalField::downPressed, this, [this] { FieldKey(&TTYView::DownKey); });
}

void OutputView::FieldKey(void (TTYView::*key)()) {
  bool open = view_->IsInputing();
  if (open) view_->SetFieldText(field_->text().toStdString());
  int opened = fieldsOpened_;
  (view_.get()->*key)();
  if (open && view_->IsInputing() && opened == fieldsOpened_) {
    // The same field: it shows what the key left in it (Right empties it).
    field_->setText(QString::fromStdString(view_->FieldText()));
    view_->SetFieldText("");
  }
  if (onEngineMayGo) onEngineMayGo();
}

OutputView::~OutputView() {
  if (context_) cairo_destroy(context_);
  if (surface_) cairo_surface_destroy(surface_);
}

void OutputView::CommitField() {
  if (!view_->IsInputing()) return;
  view_->SetFieldText(field_->text().toStdString());
  std::string fault = CatchEngineFault([this] { view_->AbortInput(true); });
  if (!fault.empty() && onFault) onFault(QString::fromStdString(fault));
  if (onLineCommitted) onLineCommitted();
  EnsurePrompt();
  if (onEngineMayGo) onEngineMayGo();
}

void OutputView::EnsurePrompt(bool afterBreak) {
  // A line typed here that waits (OPEN "wifi", SLEEP) prompts again once its wait is over, or
  // broken: the prompt then ends the wait.
  bool lineWaits = engine_.IsConsoleLineWaiting() && !afterBreak;
  if (!engine_.IsRunning() && !engine_.IsListing() && !lineWaits && !view_->IsInputing() && isVisible())
    view_->Input(false);
}

// ---- Painting ----

void OutputView::EnsureFrame() {
  qreal dpr = devicePixelRatioF();
  QSize pixels(std::max(1, static_cast<int>(std::ceil(width() * dpr))),
               std::max(1, static_cast<int>(std::ceil(height() * dpr))));
  if (frame_.size() == pixels && context_) return;
  if (context_) cairo_destroy(context_);
  if (surface_) cairo_surface_destroy(surface_);
  frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  frame_.setDevicePixelRatio(dpr);
  frame_.fill(Qt::black);
  // cairo draws straight into the QImage's pixels: no copy per frame.
  surface_ = cairo_image_surface_create_for_data(frame_.bits(), CAIRO_FORMAT_ARGB32, pixels.width(),
                                                 pixels.height(), static_cast<int>(frame_.bytesPerLine()));
  context_ = cairo_create(surface_);
  dirty_ = QRegion(rect());
}

void OutputView::Compose(const QRegion& region) {
  if (region.isEmpty()) return;
  qreal dpr = devicePixelRatioF();
  cairo_save(context_);
  cairo_reset_clip(context_);
  for (const QRect& r : region) {
    cairo_rectangle(context_, r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
  }
  cairo_clip(context_);
  cairo_scale(context_, dpr, dpr);
  view_->Redraw(context_);
  cairo_restore(context_);
  cairo_surface_flush(surface_);
}

void OutputView::ComposeNow() {
  EnsureFrame();
  Compose(dirty_);
  dirty_ = QRegion();
}

void OutputView::paintEvent(QPaintEvent* event) {
  EnsureFrame();
  dirty_ += event->region();
  Compose(dirty_);
  dirty_ = QRegion();
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& r : event->region())
    painter.drawImage(r, frame_, QRectF(r.topLeft() * devicePixelRatioF(), r.size() * devicePixelRatioF()));
  painter.end();
  if (++framesPainted_ == 1 && onFirstPaint) onFirstPaint();
}

void OutputView::resizeEvent(QResizeEvent*) {
  FitTerminal();
}

void OutputView::FitTerminal() {
  // The window's shape is the screen's orientation: taller than wide is portrait.
  UpdateDeviceOrientation(*this);
  view_->DidChangeOrientation(static_cast<float>(width()), static_cast<float>(height()));
  if (view_->IsInputing()) {
    // The field follows its line: reopen it where the new layout puts it.
    QString text = field_->text();
    view_->AbortInput(false);
    EnsurePrompt();
    if (view_->IsInputing()) field_->setText(text);
  }
  dirty_ = QRegion(rect());
  update();
  if (onOrientationChanged) onOrientationChanged();
}

void OutputView::ScheduleRepaint(const DaRect& r) {
  QRect area(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
             static_cast<int>(std::ceil(r.width)) + 2, static_cast<int>(std::ceil(r.height)) + 2);
  area &= rect();
  if (area.isEmpty()) return;
  dirty_ += area;
  update(area);
}

// ---- The input field ----

void OutputView::StyleField() {
  const FontFamily* family = FindFontFamily("American Typewriter");
  QFont font(QString::fromUtf8(family ? family->standIn : "monospace"));
  int size = Device().isTablet ? 16 : 14;  // the terminal's own size
  font.setPixelSize(size);
  // Qt measures with it (caret, selection) unhinted, as the terminal measures.
  font.setHintingPreference(QFont::PreferNoHinting);
  field_->setFont(font);
  field_->SetLook(static_cast<float>(size), view_->TextColor());
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);  // the graphics show through
  palette.setColor(QPalette::Text, Qt::transparent);  // the field draws its text itself
  palette.setColor(QPalette::Highlight, ToColor(view_->TextColor()));
  palette.setColor(QPalette::HighlightedText, ToColor(view_->BackColor()));
  field_->setPalette(palette);
  field_->setTextMargins(0, 0, 0, 0);
  field_->setAutoFillBackground(false);
  field_->setAttribute(Qt::WA_TranslucentBackground);
}

void OutputView::OpenInputField(const DaRect& frame, std::string_view text, bool numeric) {
  StyleField();
  field_->setGeometry(static_cast<int>(frame.x), static_cast<int>(frame.y) - 2, static_cast<int>(frame.width),
                      static_cast<int>(frame.height));
  field_->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  view_->SetFieldText("");
  ++fieldsOpened_;
  field_->setInputMethodHints(numeric ? Qt::ImhPreferNumbers
                                      : Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  field_->show();
  if (isVisible()) field_->setFocus();
}

void OutputView::CloseInputField() {
  bool hadFocus = field_->hasFocus();
  field_->hide();
  if (hadFocus) setFocus();
}

void OutputView::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void OutputView::SetClipboardImage(DaBitmap& image) {
  QGuiApplication::clipboard()->setImage(ToImage(image));
}

void OutputView::ScreenshotTaken(DaBitmap& image) {
  if (onScreenshot) onScreenshot(ToImage(image));
}

// ---- Touches: the mouse is one finger; a touch screen gives two ----

bool OutputView::EngineWantsTouches() const {
  return engine_.IsRunning() || engine_.IsPaused();
}

void OutputView::mousePressEvent(QMouseEvent* event) {
  if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) return;
  mouseDown_ = true;
  TouchPoint point{1, static_cast<float>(event->position().x()), static_cast<float>(event->position().y())};
  bool wasInputing = view_->IsInputing();
  view_->TouchesBegan(&point, 1);
  if (wasInputing && !view_->IsInputing() && !EngineWantsTouches()) EnsurePrompt();
  if (field_->isVisible()) field_->setFocus();  // a click must not take the typing away from it
  if (onEngineMayGo) onEngineMayGo();
}

void OutputView::SetPadLean(float x, float y) {
  padX_ = x, padY_ = y;
  FeedTilt();
}

void OutputView::FeedTilt() {
  TiltReading tilt = DeviceTiltFor(padX_ + arrows_.X(), padY_ + arrows_.Y(), Device().orientation);
  engine_.SetTilt(tilt.x, tilt.y, tilt.z);
}

void OutputView::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() && arrows_.Press(event->key(), false)) {
    FeedTilt();
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void OutputView::keyPressEvent(QKeyEvent* event) {
  // While a program runs with no field open, the arrow keys tilt the screen (on a machine
  // without an accelerometer; the engine ignores them otherwise).
  if (engine_.IsRunning() && !field_->isVisible() && !engine_.HasTiltSensor()) {
    bool wasDown = event->isAutoRepeat();
    if (arrows_.Press(event->key(), true)) {
      if (!wasDown) FeedTilt();
      event->accept();
      return;
    }
  }
  // On a desktop a key goes on from a PAUSE as a touch does.
  if (engine_.IsPaused() && !event->text().isEmpty()) {
    engine_.ReleasePause();
    if (onEngineMayGo) onEngineMayGo();
    return;
  }
  // Typing belongs to the open field, wherever the focus was left. The field passes some keys
  // up to its parent (Tab, keys it has no use for): one that comes back, or that finds the focus refused (an
  // inactive window), has been there already.
  if (field_->isVisible() && !field_->hasFocus() && !forwardingKey_) {
    field_->setFocus();
    forwardingKey_ = true;
    QCoreApplication::sendEvent(field_, event);
    forwardingKey_ = false;
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void OutputView::mouseMoveEvent(QMouseEvent* event) {
  if (!mouseDown_ || event->source() != Qt::MouseEventNotSynthesized || !EngineWantsTouches()) return;
  TouchPoint point{1, static_cast<float>(event->position().x()), static_cast<float>(event->position().y())};
  view_->OnTouchDown(&point, 1);
}

void OutputView::mouseReleaseEvent(QMouseEvent* event) {
  if (!mouseDown_ || event->source() != Qt::MouseEventNotSynthesized) return;
  mouseDown_ = false;
  TouchPoint point{1, 0, 0};
  view_->OnTouchUp(&point, 1);
}

void OutputView::HandleTouch(QTouchEvent* event) {
  TouchPoint began[8], moved[8], ended[8];
  int nb = 0, nm = 0, ne = 0;
  for (const QEventPoint& p : event->points()) {
    TouchPoint t{static_cast<intptr_t>(p.id()) + 1, static_cast<float>(p.position().x()),
                 static_cast<float>(p.position().y())};
    switch (p.state()) {
      case QEventPoint::Pressed:
        if (nb < 8) began[nb++] = t;
        break;
      case QEventPoint::Released:
        if (ne < 8) ended[ne++] = t;
        break;
      default:
        if (nm < 8) moved[nm++] = t;
    }
  }
  if (event->type() == QEvent::TouchCancel) {
    view_->ResetTouches();
    engine_.SetTouches(0, 0, 0, 0, 0);
    return;
  }
  if (nb > 0) view_->TouchesBegan(began, nb);
  if (nm > 0 && EngineWantsTouches()) view_->OnTouchDown(moved, nm);
  if (ne > 0) view_->OnTouchUp(ended, ne);
  if (onEngineMayGo) onEngineMayGo();
}

bool OutputView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      HandleTouch(static_cast<QTouchEvent*>(event));
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

// ---- The panel ----

void ShowRunButtons(QToolBar& toolBar, QAction* run, QAction* stop, RunButtonsState state) {
  if (run) {
    // As wide as its busy text from the start: the bar does not shift when a run starts.
    if (QWidget* button = toolBar.widgetForAction(run))
      button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QObject::tr("Running...")) + 16);
    run->setCheckable(true);
    run->setChecked(state.running);
    run->setText(state.running ? QObject::tr("Running...") : QObject::tr("Run"));
  }
  if (stop) {
    stop->setEnabled(state.breakable);
    if (QWidget* button = toolBar.widgetForAction(stop))
      button->setStyleSheet(state.running
                                ? QStringLiteral("QToolButton { background: rgb(163, 0, 0); color: white; "
                                                 "border-radius: 3px; }")
                                : QString());
  }
}

OutputPanel::OutputPanel(EngineLink& engine, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Two bars that stand side by side, or one above the other on a phone-narrow window: the keys
  // that edit the input line stay at hand there instead of in an overflow menu.
  toolBar_ = new QToolBar(this);
  keysBar_ = new QToolBar(this);
  view_ = new OutputView(engine, this);
  auto* bars = new FlowLayout;
  bars->setSpacing(0);
  bars->addWidget(toolBar_);
  bars->addWidget(keysBar_);
  layout->addLayout(bars);
  hint_ =
      new QLabel(tr("New here? Your first program is in the <a href=\"code\">Code</a> tab: tap <b>Run</b> to "
                    "start it, or type a command below and press Return."),
                 this);
  hint_->setObjectName(QStringLiteral("firstStartHint"));
  hint_->setWordWrap(true);
  hint_->setContentsMargins(8, 4, 8, 4);
  hint_->setStyleSheet(QStringLiteral("QLabel { background: #fff6c8; color: #202020; }"));
  hint_->hide();
  connect(hint_, &QLabel::linkActivated, this, [this] {
    if (onShowCode) onShowCode();
  });
  layout->addWidget(hint_);
  layout->addWidget(view_, 1);

  runAction_ = toolBar_->addAction(tr("Run"), this, [this] {
    if (onRun) onRun();
  });
  runAction_->setToolTip(tr("Run the program in the Code tab (Ctrl+R)"));
  breakAction_ = toolBar_->addAction(tr("Break"), this, [this] {
    if (onBreak) onBreak();
  });
  breakAction_->setToolTip(tr("Stop the running program (Ctrl+. or Esc)"));
  // One place for the screenshot while a program runs, for the help page of the console else.
  screenshotAction_ = toolBar_->addAction(tr("Screenshot"), this, &OutputPanel::TakeScreenshot);
  screenshotAction_->setToolTip(tr("Copy the screen to the clipboard and save it as a picture"));
  helpAction_ = toolBar_->addAction(tr("Help"), this, [this] {
    if (onHelp) onHelp();
  });
  helpAction_->setToolTip(tr("Typing commands in the Output tab (F1 for the whole reference)"));
  screenshotAction_->setVisible(false);
  toolBar_->addSeparator();
  tiltPad_ = new TiltPad(toolBar_);
  tiltPad_->onLean = [this](float x, float y) { view_->SetPadLean(x, y); };
  tiltAction_ = toolBar_->addWidget(tiltPad_);
  auto key = [this](const QString& label, const QString& tip, void (TTYView::*action)()) {
    keysBar_->addAction(label, this, [this, action] { view_->FieldKey(action); })->setToolTip(tip);
  };
  key(QString::fromUtf8("\u25C0 Copy"), tr("Copy the input line to the clipboard"), &TTYView::LeftKey);
  key(QString::fromUtf8("\u25B2"), tr("Edit the line above (Up)"), &TTYView::UpKey);
  key(QString::fromUtf8("\u25BC"), tr("Edit the line below (Down)"), &TTYView::DownKey);
  key(QString::fromUtf8("Clear \u25B6"), tr("Empty the input line"), &TTYView::RightKey);
  // Side by side, the two bars' buttons stand on one line.
  int barHeight = std::max(toolBar_->sizeHint().height(), keysBar_->sizeHint().height());
  toolBar_->setMinimumHeight(barHeight);
  keysBar_->setMinimumHeight(barHeight);

  notice_ = new QLabel(tr("Taking a Screenshot..."), view_);
  notice_->setObjectName(QStringLiteral("screenshotNotice"));
  notice_->setStyleSheet(
      "QLabel { background: rgba(40,40,40,220); color: white; padding: 12px; border-radius: 6px; }");
  notice_->adjustSize();
  notice_->hide();
  view_->onScreenshot = [this](const QImage& image) {
    // Offered once the paint that took it has finished.
    QTimer::singleShot(0, this, [this, image] { OfferScreenshot(image); });
  };
}

void OutputPanel::LayOutHidden(const QRect& geometry) {
  if (isVisible()) return;
  setGeometry(geometry);
  layout()->activate();
  view_->FitTerminal();
}

void OutputPanel::UpdateToolbarButtons(RunButtonsState state) {
  ShowRunButtons(*toolBar_, runAction_, breakAction_, state);
  screenshotAction_->setVisible(state.running);
  helpAction_->setVisible(!state.running);
}

void OutputPanel::ShowFirstStartHint(bool show) {
  if (hint_->isVisibleTo(this) == show) return;
  hint_->setVisible(show);
  // The view takes its new size now, before a run that starts next measures the screen.
  if (isVisible()) layout()->activate();
}

void OutputPanel::ShowTiltPad(bool show) {
  tiltAction_->setVisible(show);
}

void OutputPanel::TakeScreenshot() {
  notice_->move((view_->width() - notice_->width()) / 2, (view_->height() - notice_->height()) / 2);
  notice_->show();
  notice_->raise();
  view_->Terminal().TakeScreenshot();
  view_->Terminal().SetNeedsDisplay();
}

void OutputPanel::OfferScreenshot(const QImage& image) {
  notice_->hide();
  if (onSaveScreenshot) onSaveScreenshot(image);
}
