#pragma once
// Where tilt readings come from: the Linux IIO accelerometer, a recorded stream, or a script.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "interp/devices.h"

// Reads the first IIO device under sysfsRoot/bus/iio/devices whose name marks it as an
// accelerometer: in_accel_{x,y,z}_raw times the scale, in m/s², turned into g. A worker thread
// samples it 30 times a second; when the device vanishes the last reading stays, and the device is
// looked for again once a second.
class IioAccelSource final : public AccelSource {
 public:
  explicit IioAccelSource(std::string sysfsRoot = "/sys");
  ~IioAccelSource() override;
  bool Read(float& x, float& y, float& z) override;

  // The accelerometer's folder, or "" when there is none (checked once, without a thread).
  static std::string FindDevice(const std::string& sysfsRoot);
  // One reading from the device folder; false when it cannot be read.
  static bool ReadDevice(const std::string& folder, float& x, float& y, float& z);

 private:
  void Run();

  std::string root_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> have_{false};
  std::atomic<float> x_{0}, y_{0}, z_{0};
  std::thread worker_;
};

// Readings given in advance, one per Read (a test's script), or one per 1/30 s from the first
// Read on (a recorded stream). The last reading holds once they run out.
class ScriptedAccelSource final : public AccelSource {
 public:
  struct Reading {
    float x, y, z;
  };
  ScriptedAccelSource(std::vector<Reading> readings, bool timed);
  // A recording: one reading per line, x y z in g; blank lines and lines starting with # skipped.
  static bool Load(const std::string& path, std::vector<Reading>& readings);
  bool Read(float& x, float& y, float& z) override;

 private:
  std::vector<Reading> readings_;
  bool timed_;
  size_t next_ = 0;
  double start_ = -1;
};

// The command line's choice: --accel FILE, else the machine's accelerometer, else none.
std::unique_ptr<AccelSource> MakeAccelSource(const std::string& recording);
