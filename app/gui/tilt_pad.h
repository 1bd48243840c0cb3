#pragma once
// Tilt for a machine without an accelerometer: a small pad in the Output tab's toolbar (drag the
// knob the way the screen would lean) and the arrow keys while a program runs. Both end in one
// reading in g, the machine lying flat when nothing is held.

#include <QWidget>
#include <cstdint>
#include <functional>

// The reading for a lean of (x, y) in g, each -1..1: gravity's remainder goes to z, face up.
struct TiltReading {
  float x = 0, y = 0, z = -1;
};
TiltReading TiltFor(float x, float y);
// The same lean of the screen as the user sees it (x right, y up), in the device's own axes for
// the interface orientation (1 to 4): AccelX and AccelY turn the reading back by the orientation,
// so the arrows and the pad roll a marble the same way on the screen however the window stands.
TiltReading DeviceTiltFor(float x, float y, int orientation);

// The lean the arrow keys held give: kArrowTilt g along each axis whose key is down.
constexpr float kArrowTilt = 0.5f;
struct ArrowTilt {
  bool left = false, right = false, up = false, down = false;
  // Sets the key's state; false for a key that is not an arrow.
  bool Press(int key, bool down);
  float X() const { return (right ? kArrowTilt : 0) - (left ? kArrowTilt : 0); }
  float Y() const { return (up ? kArrowTilt : 0) - (down ? kArrowTilt : 0); }
};

class TiltPad : public QWidget {
  Q_OBJECT
 public:
  explicit TiltPad(QWidget* parent = nullptr);
  // The lean the knob shows, each axis -1..1 (right and up positive).
  float LeanX() const { return x_; }
  float LeanY() const { return y_; }
  // Called with the lean whenever the knob moves (back to 0, 0 when it is let go).
  std::function<void(float, float)> onLean;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void LeanTo(QPointF point);
  void Set(float x, float y);

  float x_ = 0, y_ = 0;
};
