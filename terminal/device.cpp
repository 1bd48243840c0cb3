/*
 * Keeps one process-wide device record and works out the screen's current size and orientation
 * flags from it. FillDeviceRecord resets the record, stores the bounds in portrait order, then
 * applies the starting orientation through SetOrientation. Allowed orientations are bit masks
 * indexed by orientation number, one for phones and one for tablets.
 */
#include "terminal/device.h"

#include <sys/utsname.h>

#include <cstdio>

#include "brindle_version.h"
#include "dalib/da_log.h"

// A function-local static, made on the first call and shared by every caller.
DeviceRecord& Device() {
  static DeviceRecord record;
  return record;
}

const char* OrientationName(int32_t orientation) {
  switch (orientation) {
    case 1:
      return "Portrait";
    case 2:
      return "Portrait-Upside-Down";
    case 3:
      return "Landscape-Right";
    case 4:
      return "Landscape-Left";
    default:
      return "**Invalid-Orientation**";
  }
}

int32_t CurrentMask() {
  return Device().isTablet ? Device().tabletMask : Device().phoneMask;
}

// The range check keeps the shift to bits 1 to 4: a mask of 6 allows 1 and 2, 24 allows 3 and 4,
// and 30 allows all four.
bool IsOrientationAllowed(int32_t orientation) {
  return orientation >= 1 && orientation <= 4 && (CurrentMask() & (1 << orientation)) != 0;
}

void LockOrientationMask(bool portrait) {
  Device().tabletMask = portrait ? 6 : 24;
}

void UnlockOrientationMask() {
  Device().phoneMask = 6;
  Device().tabletMask = 30;
}

void SetOrientation(int32_t orientation) {
  DeviceRecord& d = Device();
  // Repeating the current orientation changes nothing, not even previousOrientation; after a reset
  // it is -1, so the first call always applies.
  if (orientation == d.orientation) return;
  d.previousOrientation = d.orientation;
  d.isPortrait = orientation == 1 || orientation == 2;
  d.isLandscape = orientation == 3 || orientation == 4;
  d.orientation = orientation;
  // Landscape swaps the portrait bounds: bounds of 600x800 give a screen of 800x600.
  d.screenWidth = d.isLandscape ? d.boundsHeight : d.boundsWidth;
  d.screenHeight = d.isLandscape ? d.boundsWidth : d.boundsHeight;
  d.statusBarHeight = 0;  // no status bar of our own
  DaLog("DoDir: interface orientation set to %s; screen resolution is %dx%d, scale factor is %0.2f.",
        OrientationName(orientation), d.screenWidth, d.screenHeight, d.scaleFactor);
}

void FillDeviceRecord(int32_t width, int32_t height, float scale, bool tablet) {
  DeviceRecord& d = Device();
  // Resetting first brings the masks, hardwareKeyboard and orientation back to the struct's
  // initial values.
  d = DeviceRecord{};
  // The system this machine runs: its kernel's name and major.minor release.
  utsname system{};
  int major = 0, minor = 0;
  if (uname(&system) == 0) sscanf(system.release, "%d.%d", &major, &minor);
  // A minor of 10 or more is divided by 100: release 5.15 gives 5.15, and 6.1 gives 6.1.
  d.systemVersion = static_cast<float>(major) + static_cast<float>(minor) / (minor >= 10 ? 100.0f : 10.0f);
  DaLog("DoDir: running under %s %s.", system.sysname[0] ? system.sysname : "an unknown system",
        system.release);
  // A screen wider than tall is a landscape screen: the bounds are kept in portrait.
  bool landscape = width > height;
  d.boundsWidth = landscape ? height : width;
  d.boundsHeight = landscape ? width : height;
  d.scaleFactor = scale > 0 ? scale : 1.0f;
  d.isTablet = tablet;
  d.isPhone = !tablet;
  d.bundleVersion = BRINDLE_VERSION;
  int32_t orientation = landscape ? 3 : 1;
  DaLog("DoDir: status bar orientation is %s (%s).", OrientationName(orientation), "it fits us");
  SetOrientation(orientation);
  DaLog("DoDir: %s", d.hardwareKeyboard ? "wireless keyboard detected." : "NO wireless keyboard.");
}
