// The device record a desktop fills with chosen values: orientations, masks and their log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dalib/da_log.h"
#include "terminal/device.h"

namespace {

// Captures the log output of `action` in an `open_memstream` buffer and restores a null sink
// afterwards. `fclose` must come before reading, because it finalizes `text` and `size`.
std::string Logged(void (*action)()) {
  char* text = nullptr;
  size_t size = 0;
  FILE* log = open_memstream(&text, &size);
  DaSetLogSink(log);
  action();
  DaSetLogSink(nullptr);
  fclose(log);
  std::string out(text, size);
  free(text);
  return out;
}

// The record starts as 768x1024 portrait. Orientation 3 swaps the sides to 1024x768 and keeps 1 as
// the previous orientation.
TEST(Device, LandscapeSwapsTheSidesAndLogsOnce) {
  FillDeviceRecord(768, 1024, 2, true);
  EXPECT_TRUE(Device().isPortrait);
  EXPECT_EQ(
      Logged([] { SetOrientation(3); }),
      "DoDir: interface orientation set to Landscape-Right; screen resolution is 1024x768, scale factor "
      "is 2.00.\n");
  EXPECT_EQ(Device().screenWidth, 1024);
  EXPECT_EQ(Device().screenHeight, 768);
  EXPECT_TRUE(Device().isLandscape);
  EXPECT_EQ(Device().previousOrientation, 1);
  EXPECT_EQ(Logged([] { SetOrientation(3); }), "");  // the same orientation changes nothing
}

// Locking with true admits 2 but not 3. After unlocking, 1 to 4 pass and 5 fails. Refilling the
// record as a phone resets the mask.
TEST(Device, MasksWhileAProgramHoldsTheLock) {
  FillDeviceRecord(768, 1024, 2, true);
  LockOrientationMask(true);
  EXPECT_TRUE(IsOrientationAllowed(2));
  EXPECT_FALSE(IsOrientationAllowed(3));
  LockOrientationMask(false);
  EXPECT_EQ(CurrentMask(), 24);
  UnlockOrientationMask();
  for (int o = 1; o <= 4; ++o)
    EXPECT_TRUE(IsOrientationAllowed(o)) << o;
  EXPECT_FALSE(IsOrientationAllowed(5));
  FillDeviceRecord(320, 480, 1, false);  // a phone keeps to portrait
  EXPECT_EQ(CurrentMask(), 6);
  EXPECT_STREQ(OrientationName(7), "**Invalid-Orientation**");
}

// When the width exceeds the height, the record starts in orientation 3 with the sides as given.
TEST(Device, AScreenWiderThanTallIsLandscape) {
  FillDeviceRecord(1024, 768, 2, false);
  EXPECT_TRUE(Device().isLandscape);
  EXPECT_EQ(Device().orientation, 3);
  EXPECT_EQ(Device().screenWidth, 1024);
  EXPECT_EQ(Device().screenHeight, 768);
  EXPECT_EQ(Device().boundsWidth, 768);  // the screen's own bounds stay portrait
}

}  // namespace
