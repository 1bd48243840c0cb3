/*
 * Tests the accelerometer filter and the statements that drive it. A fixed source feeds the same
 * raw reading on every tick. ReadAccel removes the calibrated offset, zeroes values inside the
 * dead zone, scales by the range and clamps. Calibration averages rounds of samples and can
 * require several accepted rounds. Shakes are counted over time, and orientation turns the X and Y
 * axes.
 */
#include "interp/accel.h"

#include <gtest/gtest.h>

#include "eval_fixture.h"
#include "interp/devices.h"

namespace {

// Always succeeds with the same values, so a calibrated average equals the reading exactly.
class FixedSource : public AccelSource {
 public:
  float x = 0, y = 0, z = 0;
  bool Read(float& rx, float& ry, float& rz) override {
    rx = x, ry = y, rz = z;
    return true;
  }
};

void Ticks(AccelFilter& f, AccelSource& s, int n) {
  for (int i = 0; i < n; ++i)
    TickAccel(f, &s);
}

}  // namespace

TEST(AccelFilter, ReadsRawMinusOffsetScaledToTheRange) {
  AccelFilter f;
  FixedSource s;
  s.x = 0.25f, s.y = -0.02f, s.z = 2;
  RefreshAccel(f, &s);
  auto a = ReadAccel(f);
  EXPECT_FLOAT_EQ(a[0], 0.25f);
  EXPECT_FLOAT_EQ(a[2], 1);  // clamped to the range
  SetAccelRange(f, 0.05f, 0.5f);
  a = ReadAccel(f);
  // Worked number: 0.25 lies between the dead zone 0.05 and the maximum 0.5, so it is divided by
  // 0.5 - 0.05 = 0.45, giving about 0.556.
  EXPECT_FLOAT_EQ(a[0], 0.25f / 0.45f);
  EXPECT_FLOAT_EQ(a[1], 0);  // inside the dead zone
  // Raw 2 clamps to 0.5 and then scales to 0.5 / 0.45, so the result exceeds 1.
  EXPECT_FLOAT_EQ(a[2], 0.5f / 0.45f);
  SetAccelRange(f, 0, 0);  // a zero range means 1
  EXPECT_EQ(f.maxValue, 1.0f);
  f.invert = true;
  EXPECT_FLOAT_EQ(ReadAccel(f)[0], -0.25f);
}

TEST(AccelFilter, CalibrationAveragesAndThenReadsZeroAtThatPosition) {
  AccelFilter f;
  FixedSource s;
  s.x = 0.3f, s.y = -0.1f, s.z = -1;
  StartCalibration(f, nullptr);
  Ticks(f, s, 30);
  EXPECT_TRUE(f.calibrating);
  Ticks(f, s, 1);  // the 31st sample ends the round
  EXPECT_FALSE(f.calibrating);
  auto a = ReadAccel(f);
  EXPECT_NEAR(a[0], 0, 1e-6);
  EXPECT_NEAR(a[1], 0, 1e-6);
  EXPECT_NEAR(a[2], 0, 1e-6);
}

TEST(AccelFilter, AcceptedRoundsMustRepeatBeforeCalibrationEnds) {
  static int calls;
  calls = 0;
  AccelFilter f;
  FixedSource s;
  s.x = 0.5f;
  // The check accepts every round, so the count of calls equals the number of rounds run.
  StartCalibration(f, [](const float*) { return ++calls > 0; });
  int ticks = 0;
  while (f.calibrating && ticks < 1000) {
    TickAccel(f, &s);
    ++ticks;
  }
  EXPECT_EQ(calls, 4);  // finishes when stableRounds exceeds 3
  EXPECT_NEAR(f.offset[0], 0.5f, 1e-6);
}

// An x of 2 counts as a shake on each tick; the flag is raised on the fifth.
TEST(AccelFilter, ShakesAreCountedWithinHalfASecond) {
  AccelFilter f;
  FixedSource s;
  s.x = 2;
  for (int i = 0; i < 4; ++i)
    TickAccelNow(f, &s);
  EXPECT_FALSE(f.shaken);
  TickAccelNow(f, &s);
  EXPECT_TRUE(f.shaken);
  TickAccelNow(f, &s);
  EXPECT_FALSE(f.shaken);  // only on the tick that reached five
}

TEST(AccelFilter, OrientationTurnsXAndY) {
  AccelFilter f;
  f.raw[0] = 0.1f, f.raw[1] = 0.2f;
  struct {
    int orientation;
    float x, y;
  } cases[] = {{-1, 0.1f, 0.2f}, {1, 0.1f, -0.2f}, {2, -0.1f, 0.2f}, {3, -0.2f, -0.1f}, {4, 0.2f, 0.1f}};
  for (const auto& c : cases) {
    f.orientation = c.orientation;
    auto a = OrientedAccel(f);
    EXPECT_FLOAT_EQ(a[0], c.x) << c.orientation;
    EXPECT_FLOAT_EQ(a[1], c.y) << c.orientation;
  }
}

TEST(DeviceStatements, CalibrateAndLock) {
  EvalFixture f;
  EXPECT_EQ(f.Run("ACCELCALIBRATE"), "");
  EXPECT_TRUE(f.interp.accelFilter.calibrating);
  EXPECT_FLOAT_EQ(f.interp.accelFilter.deadZone, 0.05f);
  EXPECT_FLOAT_EQ(f.interp.accelFilter.maxValue, 0.5f);
  // Reset, so the failed statement can be seen not to start a calibration.
  f.interp.accelFilter = AccelFilter();
  EXPECT_EQ(f.Run("ACCELCALIBRATE 1"), "ERROR: Syntax Error\n");
  EXPECT_FALSE(f.interp.accelFilter.calibrating);
  EXPECT_EQ(f.Run("LOCKORIENTATION"), "");  // typed at the console: nothing to hold the lock
  EXPECT_EQ(f.view.locks, 0);
  f.interp.nextIndex = 0;  // a program runs
  EXPECT_EQ(f.Run("LOCKORIENTATION"), "");
  // The extra argument is rejected and adds no second lock.
  EXPECT_EQ(f.Run("LOCKORIENTATION 2"), "ERROR: Syntax Error\n");
  EXPECT_EQ(f.view.locks, 1);
}
