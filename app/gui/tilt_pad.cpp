/*
 * Converts a lean in g into a three-axis reading and maps it into device axes by orientation. The
 * pad widget turns a left-button drag into a lean clamped to the unit circle. Set repaints and
 * calls onLean only when the lean changes, and releasing the button resets it to flat.
 */
#include "app/gui/tilt_pad.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

TiltReading TiltFor(float x, float y) {
  x = std::clamp(x, -1.0f, 1.0f);
  y = std::clamp(y, -1.0f, 1.0f);
  // z takes the rest of 1 g, negative: (0.6, 0.8) gives z 0 and (0, 0) gives -1. max guards the
  // corners, where (1, 1) would need the root of -1.
  return {x, y, -std::sqrt(std::max(0.0f, 1 - x * x - y * y))};
}

TiltReading DeviceTiltFor(float x, float y, int orientation) {
  switch (orientation) {
    case 2:  // upside down
      return TiltFor(-x, -y);
    case 3:  // landscape, the top of the device to the left
      // The screen's x goes into device -y here, so a lean of (1, 0) becomes (0, -1).
      return TiltFor(y, -x);
    case 4:  // landscape, the top of the device to the right
      return TiltFor(-y, x);
    default:
      return TiltFor(x, y);
  }
}

bool ArrowTilt::Press(int key, bool isDown) {
  switch (key) {
    case Qt::Key_Left:
      left = isDown;
      return true;
    case Qt::Key_Right:
      right = isDown;
      return true;
    case Qt::Key_Up:
      up = isDown;
      return true;
    case Qt::Key_Down:
      down = isDown;
      return true;
    default:
      return false;
  }
}

TiltPad::TiltPad(QWidget* parent) : QWidget(parent) {
  setFixedSize(28, 28);
  setToolTip(tr("Tilt: drag to lean the screen (or hold the arrow keys while a program runs)"));
  setCursor(Qt::OpenHandCursor);
}

void TiltPad::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawEllipse(area);
  painter.drawLine(QPointF(area.center().x(), area.top()), QPointF(area.center().x(), area.bottom()));
  painter.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
  double radius = area.width() / 2 - 4;
  // Screen y grows downward, so an upward lean is subtracted.
  QPointF knob(area.center().x() + x_ * radius, area.center().y() - y_ * radius);
  painter.setBrush(palette().color(QPalette::Highlight));
  painter.drawEllipse(knob, 4, 4);
}

void TiltPad::LeanTo(QPointF point) {
  // The reach is 5 pixels short of the half-width, so on the 28-pixel pad a point 9 pixels right
  // of centre is a lean of 1.
  double radius = width() / 2.0 - 5;
  float x = float((point.x() - width() / 2.0) / radius);
  float y = float((height() / 2.0 - point.y()) / radius);
  // The knob stays inside the circle: no lean beyond 1 g in all.
  float length = std::hypot(x, y);
  if (length > 1) x /= length, y /= length;
  Set(x, y);
}

void TiltPad::Set(float x, float y) {
  // Unchanged values skip the repaint and the callback, so repeated releases report nothing.
  if (x == x_ && y == y_) return;
  x_ = x, y_ = y;
  update();
  if (onLean) onLean(x, y);
}

void TiltPad::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) LeanTo(event->position());
}

void TiltPad::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) LeanTo(event->position());
}

void TiltPad::mouseReleaseEvent(QMouseEvent* event) {
  // Let go, the screen lies flat again, as a device put down does.
  if (event->button() == Qt::LeftButton) Set(0, 0);
}
