#pragma once
// The device record: what the rest of the system needs to know about the screen it runs on. On a
// desktop or headless machine it is filled with chosen values (--size, --scale) rather than read
// from a phone's screen: portrait, not a tablet unless the shell says so, a hardware keyboard.

#include <cstdint>
#include <string>

struct DeviceRecord {
  float systemVersion = 0;
  bool isTablet = false;
  bool isPhone = true;
  int32_t screenWidth = 0, screenHeight = 0;  // points, after orientation and status bar
  int32_t statusBarHeight = 0;
  float scaleFactor = 1;
  std::string bundleVersion;
  int32_t orientation = -1;
  int32_t previousOrientation = -1;
  bool isPortrait = false, isLandscape = false;
  bool hardwareKeyboard = true;
  int32_t phoneMask = 6;
  int32_t tabletMask = 30;
  int32_t boundsWidth = 0, boundsHeight = 0;  // the screen's own (portrait) bounds
};

DeviceRecord& Device();

// Fills the record for a screen of width x height points at the given scale, then picks the
// first allowed orientation (portrait).
void FillDeviceRecord(int32_t width, int32_t height, float scale, bool tablet);
void SetOrientation(int32_t orientation);
bool IsOrientationAllowed(int32_t orientation);
int32_t CurrentMask();
void LockOrientationMask(bool portrait);
void UnlockOrientationMask();
const char* OrientationName(int32_t orientation);
