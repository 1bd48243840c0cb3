#include "app/gui/device_screen.h"

#include <QInputDevice>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "dalib/da_log.h"
#include "terminal/device.h"

namespace {

bool TouchCapable() {
  for (const QInputDevice* device : QInputDevice::devices()) {
    if (device->type() == QInputDevice::DeviceType::TouchScreen) return true;
  }
  return false;
}

}  // namespace

void FillDeviceFromScreen(const QWidget& view) {
  QScreen* screen = view.screen();
  double inches = 0;
  if (screen) {
    QSizeF mm = screen->physicalSize();
    inches = std::hypot(mm.width(), mm.height()) / 25.4;
  }
  // A screen that does not tell its size is taken for a desktop monitor, not a phone.
  bool tablet = inches >= 7 || inches == 0 || TouchCapable();
  int w = std::max(1, view.width()), h = std::max(1, view.height());
  // The record's bounds are the portrait ones; the orientation says which way the view stands.
  FillDeviceRecord(std::min(w, h), std::max(w, h), static_cast<float>(view.devicePixelRatioF()), tablet);
  DeviceRecord& d = Device();
  d.bundleVersion = BRINDLE_VERSION;
  d.hardwareKeyboard = !TouchCapable();
  DaLog("DoDir: screen %s, %.1f inches, %s.", screen ? screen->name().toUtf8().constData() : "(none)", inches,
        tablet ? "a tablet" : "not a tablet");
  UpdateDeviceOrientation(view);
}

void UpdateDeviceOrientation(const QWidget& view) {
  DeviceRecord& d = Device();
  int w = std::max(1, view.width()), h = std::max(1, view.height());
  d.boundsWidth = std::min(w, h);
  d.boundsHeight = std::max(w, h);
  int32_t wanted = h >= w ? 1 : 3;
  // A locked orientation (a running program's LOCKORIENTATION, or a phone's portrait-only mask)
  // keeps the record in its family however the window is shaped.
  if (d.orientation >= 1 && !IsOrientationAllowed(wanted)) wanted = d.orientation;
  d.orientation = -1;  // the bounds changed: set it afresh even when the shape did not
  SetOrientation(wanted);
}
