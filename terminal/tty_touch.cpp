// Touches on TTYView: two followed fingers reported to the listener in points; taps work the
// input line while no program runs. Orientation lock and screen metrics.
#include <cmath>

#include "terminal/device.h"
#include "terminal/tty_view.h"

namespace {

// NaN and infinities become 0; other values are truncated toward zero.
int Truncated(float v) {
  return std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0;
}

}  // namespace

void TTYView::PublishTouches(int count) {
  if (count <= 0) {
    listener_->TouchesChanged(0, 0, 0, 0, 0);
    return;
  }
  listener_->TouchesChanged(count, Truncated(firstTouch_.x), Truncated(firstTouch_.y),
                            Truncated(secondTouch_.x), Truncated(secondTouch_.y));
}

void TTYView::TouchesBegan(const TouchPoint* touches, int n) {
  // While the program takes touches, fingers are followed; otherwise the first touch is a tap for
  // the input line.
  if (listener_->ProgramTakesTouches()) {
    OnTouchDown(touches, n);
  } else if (n > 0) {
    Tap(touches[0].x, touches[0].y);
  }
}

void TTYView::OnTouchDown(const TouchPoint* touches, int n) {
  // While the input field is open, touches report no fingers.
  if (isInputing_ || n <= 0) {
    listener_->TouchesChanged(0, 0, 0, 0, 0);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const TouchPoint& t = touches[i];
    // Id 0 marks an empty slot. A known id updates its slot, and a new id takes the first empty
    // slot.
    if (t.id == firstTouch_.id) {
      firstTouch_ = t;  // moved
    } else if (t.id == secondTouch_.id) {
      secondTouch_ = t;
    } else if (firstTouch_.id == 0) {
      firstTouch_ = t;
    } else if (secondTouch_.id == 0) {
      secondTouch_ = t;
    } else {
      // Slots updated earlier in this call keep their new values, but nothing is published.
      return;  // a third finger changes nothing
    }
  }
  PublishTouches((firstTouch_.id != 0) + (secondTouch_.id != 0));
}

void TTYView::OnTouchUp(const TouchPoint* touches, int n) {
  int count = (firstTouch_.id != 0) + (secondTouch_.id != 0);
  for (int i = 0; i < n; ++i) {
    intptr_t id = touches[i].id;
    // Id 0 is skipped because it would match an empty slot.
    if (id == 0) continue;
    if (id == secondTouch_.id) {
      secondTouch_ = TouchPoint{};
      --count;
    } else if (id == firstTouch_.id) {
      firstTouch_ = TouchPoint{};
      --count;
      // When the first finger lifts while the second stays, the second moves into the first slot,
      // so a single finger is always firstTouch_.
      if (count == 1) {
        firstTouch_ = secondTouch_;
        secondTouch_ = TouchPoint{};
      }
    }
  }
  PublishTouches(count);
}

void TTYView::ResetTouches() {
  firstTouch_ = secondTouch_ = TouchPoint{};
}

void TTYView::LockOrientation() {
  LockOrientationMask(Device().isPortrait);
}

void TTYView::UnlockOrientation() {
  UnlockOrientationMask();
}

bool TTYView::IsLandscape() const {
  return Device().isLandscape;
}

int32_t TTYView::InterfaceOrientation() const {
  return Device().orientation;
}
