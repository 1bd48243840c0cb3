// Tilt readings: the IIO accelerometer in a fake sysfs tree, and a recorded stream through the
// filter (orientation, calibration, shakes).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/accel_sources.h"
#include "interp/accel.h"

namespace {

namespace fs = std::filesystem;

struct FakeSysfs {
  fs::path root = fs::temp_directory_path() / ("brindle-iio-" + std::to_string(getpid()));
  FakeSysfs() { fs::create_directories(root / "bus/iio/devices"); }
  ~FakeSysfs() { fs::remove_all(root); }
  fs::path Device(const std::string& id, const std::string& name) {
    fs::path d = root / "bus/iio/devices" / id;
    fs::create_directories(d);
    Write(d / "name", name);
    return d;
  }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text << "\n"; }
};

TEST(IioAccel, FindsTheAccelerometerAndTurnsItsReadingsIntoG) {
  FakeSysfs sys;
  sys.Device("iio:device0", "als");  // a light sensor: no acceleration axes
  fs::path accel = sys.Device("iio:device1", "accel_3d");
  FakeSysfs::Write(accel / "in_accel_scale", "0.009806650");  // one raw step is 1/1000 g
  FakeSysfs::Write(accel / "in_accel_x_raw", "500");
  FakeSysfs::Write(accel / "in_accel_y_raw", "-250");
  FakeSysfs::Write(accel / "in_accel_z_raw", "1000");
  EXPECT_EQ(IioAccelSource::FindDevice(sys.root.string()), accel.string());
  float x, y, z;
  ASSERT_TRUE(IioAccelSource::ReadDevice(accel.string(), x, y, z));
  EXPECT_NEAR(x, 0.5, 1e-6);
  EXPECT_NEAR(y, -0.25, 1e-6);
  EXPECT_NEAR(z, 1.0, 1e-6);

  // The worker samples it; when the device vanishes the last reading stays.
  IioAccelSource source(sys.root.string());
  bool got = false;
  for (int i = 0; i < 200 && !got; ++i) {
    got = source.Read(x, y, z);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(got);
  EXPECT_NEAR(x, 0.5, 1e-6);
  fs::remove_all(accel);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(source.Read(x, y, z));
  EXPECT_NEAR(z, 1.0, 1e-6);
}

TEST(IioAccel, PerAxisScalesAndNoDevice) {
  FakeSysfs sys;
  EXPECT_EQ(IioAccelSource::FindDevice(sys.root.string()), "");
  EXPECT_EQ(IioAccelSource::FindDevice("/nonexistent"), "");
  fs::path accel = sys.Device("iio:device3", "lis3lv02d");
  for (const char* axis : {"x", "y", "z"}) {
    FakeSysfs::Write(accel / (std::string("in_accel_") + axis + "_raw"), "2");
    FakeSysfs::Write(accel / (std::string("in_accel_") + axis + "_scale"), "4.903325");
  }
  float x, y, z;
  ASSERT_TRUE(IioAccelSource::ReadDevice(accel.string(), x, y, z));
  EXPECT_NEAR(y, 1.0, 1e-6);
}

// A recorded tilt stream through the filter, a tick per reading as the engine does.
std::array<float, 3> Feed(AccelFilter& f, ScriptedAccelSource& s, int ticks) {
  for (int i = 0; i < ticks; ++i)
    TickAccelNow(f, &s);
  return OrientedAccel(f);
}

TEST(AccelStream, OrientationCalibrationAndShake) {
  std::vector<ScriptedAccelSource::Reading> stream;
  for (int i = 0; i < 10; ++i)
    stream.push_back({0.1f * static_cast<float>(i), -0.2f, -1});  // tilting to the right
  ScriptedAccelSource source(stream, false);
  AccelFilter f;
  f.orientation = 1;  // portrait turns y over
  auto a = Feed(f, source, 10);
  EXPECT_FLOAT_EQ(a[0], 0.9f);
  EXPECT_FLOAT_EQ(a[1], 0.2f);
  EXPECT_FLOAT_EQ(a[2], -1);
  f.orientation = 4;  // landscape swaps the axes
  a = OrientedAccel(f);
  EXPECT_FLOAT_EQ(a[0], -0.2f);
  EXPECT_FLOAT_EQ(a[1], 0.9f);

  // ACCELCALIBRATE on a still device: after one round of 31 samples the position reads zero,
  // and a tilt then reads through the dead zone and range.
  ScriptedAccelSource still({{0.3f, -0.1f, -0.9f}}, false);
  f.orientation = 1;
  SetAccelRange(f, 0.05f, 0.5f);
  StartCalibration(f, nullptr);
  Feed(f, still, 30);
  EXPECT_TRUE(f.calibrating);
  a = Feed(f, still, 1);
  EXPECT_FALSE(f.calibrating);
  EXPECT_EQ(a, (std::array<float, 3>{0, 0, 0}));
  ScriptedAccelSource tilted({{0.5f, -0.1f, -0.9f}, {2.0f, -0.1f, -0.9f}}, false);
  a = Feed(f, tilted, 1);
  EXPECT_NEAR(a[0], 0.2f / 0.45f, 1e-5);
  a = Feed(f, tilted, 1);
  EXPECT_FLOAT_EQ(a[0], 0.5f / 0.45f);  // clamped to the range

  // Five strong samples within half a second are a shake; four are not.
  ScriptedAccelSource shaking(
      {{1.5f, 0, 0}, {0, 0, -1}, {-1.6f, 0, 0}, {1.4f, 0, 0}, {0, 1.9f, 0}, {1.5f, 0, 0}}, false);
  AccelFilter g;
  Feed(g, shaking, 5);
  EXPECT_FALSE(g.shaken);
  Feed(g, shaking, 1);
  EXPECT_TRUE(g.shaken);
  Feed(g, shaking, 1);
  EXPECT_FALSE(g.shaken);  // one tick only
}

TEST(AccelStream, RecordingLinesParseLikeNumbersInText) {
  struct Case {
    const char* text;
    bool ok;
    float x = 0, y = 0, z = 0;
  } cases[] = {
      {"\t-0.25  .5e1 +3 trailing words\r\n", true, -0.25f, 5, 3},  // rest of a line ignored
      {"1.5.5 2", true, 1.5f, 0.5f, 2},                             // a second point starts anew
      {"1 2 3", true, 1, 2, 3},                                     // no newline at the end
      {"1 2\n", false},
      {"1e 2 3\n", false},  // an exponent without digits
      {"1,2,3\n", false},
      {"1e39 0 0\n", false},  // beyond a float
      {"inf 0 0\n", false},
      {"nan 0 0\n", false},
      {"   \n", false},  // blank but not empty
  };
  fs::path file = fs::temp_directory_path() / ("brindle-tilt-lines-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    std::vector<ScriptedAccelSource::Reading> readings;
    ASSERT_EQ(ScriptedAccelSource::Load(file.string(), readings), c.ok) << c.text;
    if (!c.ok) continue;
    ASSERT_EQ(readings.size(), 1u) << c.text;
    EXPECT_EQ(readings[0].x, c.x) << c.text;
    EXPECT_EQ(readings[0].y, c.y) << c.text;
    EXPECT_EQ(readings[0].z, c.z) << c.text;
  }
  fs::remove(file);
}

TEST(AccelStream, RecordingLoadsAndPlaysAtThirtyASecond) {
  fs::path file = fs::temp_directory_path() / ("brindle-tilt-" + std::to_string(getpid()));
  std::ofstream(file) << "# x y z\n0 0 -1\n\n0.5 0 -1\n";
  std::vector<ScriptedAccelSource::Reading> readings;
  ASSERT_TRUE(ScriptedAccelSource::Load(file.string(), readings));
  ASSERT_EQ(readings.size(), 2u);
  std::ofstream(file) << "0 zero -1\n";
  readings.clear();
  EXPECT_FALSE(ScriptedAccelSource::Load(file.string(), readings));
  fs::remove(file);

  EXPECT_FALSE(ScriptedAccelSource::Load(file.string(), readings));  // missing
  // A folder opens but cannot be read: a failure, not an empty recording.
  EXPECT_FALSE(ScriptedAccelSource::Load(fs::temp_directory_path().string(), readings));

  ScriptedAccelSource played({{0, 0, -1}, {0.5f, 0, -1}}, true);
  float x, y, z;
  ASSERT_TRUE(played.Read(x, y, z));
  EXPECT_EQ(x, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the second reading's turn
  ASSERT_TRUE(played.Read(x, y, z));
  EXPECT_EQ(x, 0.5f);  // the last reading holds
}

}  // namespace
