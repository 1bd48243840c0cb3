#pragma once
// The accelerometer filter behind AccelX/AccelY/AccelZ: calibration offset, dead zone and range,
// and shake detection. One per interpreter; the engine ticks it once per execution step.

#include <array>
#include <cstdint>

class AccelSource;

struct AccelFilter {
  bool invert = false;
  float deadZone = 0;  // smaller magnitudes read 0
  float maxValue = 1;  // results are clamped to +-maxValue
  bool calibrating = false;
  int32_t sampleCount = 0;
  float offset[3] = {};    // calibration offset; while calibrating, the running average
  float previous[3] = {};  // average of the previous calibration round
  bool (*accept)(const float* average) = nullptr;
  int32_t stableRounds = 0;
  double shakeDeadline = 0;
  int32_t shakeCount = 0;
  bool shaken = false;
  float decay[3] = {};
  float raw[3] = {};         // the latest reading, in g
  int32_t orientation = -1;  // interface orientation code kept by the shell (-1 until set)
  int32_t restTicks = 0;     // ticks left to skip while nothing moves (see TickAccel)
};

void SetAccelRange(AccelFilter& filter, float deadZone, float maxValue);
void StartCalibration(AccelFilter& filter, bool (*accept)(const float* average));
// Copies the current raw reading into the offset ("this position reads zero from now on").
void TakeReference(AccelFilter& filter, bool (*accept)(const float* average));
// One execution step: take a fresh reading from the source (if any), then calibrate, detect
// shakes and decay. While the filter rests, only every 16th tick samples the source: a tick runs
// before every command, and AccelX/Y/Z refresh the reading themselves.
void TickAccelNow(AccelFilter& filter, AccelSource* source);
inline void TickAccel(AccelFilter& filter, AccelSource* source) {
  if (!filter.calibrating && filter.restTicks > 0) {
    --filter.restTicks;
    return;
  }
  TickAccelNow(filter, source);
}
// Takes the source's latest reading into raw.
void RefreshAccel(AccelFilter& filter, AccelSource* source);
// The filtered reading, before the orientation is applied.
std::array<float, 3> ReadAccel(const AccelFilter& filter);
// AccelX/Y/Z: the filtered reading turned to the interface orientation.
std::array<float, 3> OrientedAccel(const AccelFilter& filter);
