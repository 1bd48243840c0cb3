// The accelerometer filter. Ticking is on the interpreter's hot path, so it asks for the time
// only while a shake is being counted or a strong sample arrives.
#include "interp/accel.h"

#include <chrono>
#include <cmath>

#include "interp/devices.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Each sample halves the gap between offset and raw: offset 0 and raw 1.0 give 0.5, then 0.75.
// After 30 samples a round ends. With no accept callback that round is final. With one, the
// callback must accept more than 3 rounds in a row, and a rejected round resets the count.
void Calibrate(AccelFilter& f) {
  for (int i = 0; i < 3; ++i)
    f.offset[i] = (f.offset[i] + f.raw[i]) / 2;
  if (++f.sampleCount <= 30) return;
  bool finished = true;
  if (f.accept) {
    if (f.accept(f.offset))
      finished = ++f.stableRounds > 3;
    else
      finished = false, f.stableRounds = 0;
  }
  if (finished) {
    // An all-zero previous counts as no earlier round, so the offset stays the plain average;
    // otherwise it is averaged with the previous round.
    if (f.previous[0] != 0 || f.previous[1] != 0 || f.previous[2] != 0)
      for (int i = 0; i < 3; ++i)
        f.offset[i] = (f.offset[i] + f.previous[i]) / 2;
    f.calibrating = false;
  } else {
    // The rejected round's average is kept in previous, and the next round averages again from 0.
    for (int i = 0; i < 3; ++i) {
      f.previous[i] = f.offset[i];
      f.offset[i] = 0;
    }
  }
  // Resetting to 1 instead of 0 makes later rounds end after 30 samples, one fewer than the first
  // round's 31.
  f.sampleCount = 1;
}

void DetectShake(AccelFilter& f) {
  f.shaken = false;
  // A shake is five strong samples (any axis beyond 1.3 g) within 0.5 seconds of the first; shaken
  // is true only on the tick the fifth one arrives.
  bool strong = std::fabs(f.raw[0]) > 1.3f || std::fabs(f.raw[1]) > 1.3f || std::fabs(f.raw[2]) > 1.3f;
  if (f.shakeCount == 0 && !strong) return;  // nothing to count or expire
  double now = Now();
  // The count is dropped once the deadline passes, so a slow series of strong samples never
  // reaches 5.
  if (now > f.shakeDeadline) f.shakeCount = 0;
  if (!strong) return;
  if (++f.shakeCount == 1) f.shakeDeadline = now + 0.5;
  if (f.shakeCount == 5) f.shaken = true;
}

}  // namespace

void SetAccelRange(AccelFilter& f, float deadZone, float maxValue) {
  f.deadZone = deadZone;
  // A zero maximum falls back to 1.
  f.maxValue = maxValue == 0 ? 1.0f : maxValue;
}

void StartCalibration(AccelFilter& f, bool (*accept)(const float*)) {
  f.calibrating = true;
  for (int i = 0; i < 3; ++i)
    f.offset[i] = f.previous[i] = 0;
  f.accept = accept;
  f.sampleCount = 0;
  f.stableRounds = 0;
}

void TakeReference(AccelFilter& f, bool (*accept)(const float*)) {
  for (int i = 0; i < 3; ++i)
    f.offset[i] = f.raw[i];
  if (accept) accept(f.offset);
}

void RefreshAccel(AccelFilter& f, AccelSource* source) {
  float x, y, z;
  if (source && source->Read(x, y, z)) {
    f.raw[0] = x;
    f.raw[1] = y;
    f.raw[2] = z;
  }
}

void TickAccelNow(AccelFilter& f, AccelSource* source) {
  RefreshAccel(f, source);
  if (f.calibrating) Calibrate(f);
  DetectShake(f);
  for (float& d : f.decay)
    d *= 0.75f;
  // The filter rests only when not calibrating, no shake is being counted and every decay value is
  // exactly zero. TickAccel then skips the next 15 ticks, so the source is read once in 16.
  bool resting = !f.calibrating && f.shakeCount == 0 && f.decay[0] == 0 && f.decay[1] == 0 && f.decay[2] == 0;
  f.restTicks = resting ? 15 : 0;
}

std::array<float, 3> ReadAccel(const AccelFilter& f) {
  std::array<float, 3> out;
  for (int i = 0; i < 3; ++i) {
    float v = f.raw[i] - f.offset[i];
    // Example: deadZone 0.1, maxValue 1, offset 0 and raw 0.5. The value 0.5 is kept, stays within
    // the clamp and is divided by 0.9, giving about 0.556. A raw 0.05 reads 0.
    if (v != 0 && std::fabs(v) < f.deadZone) v = 0;
    v = std::fmax(-f.maxValue, std::fmin(f.maxValue, v));
    v = v / (f.maxValue - f.deadZone);
    out[i] = f.invert ? -v : v;
  }
  return out;
}

std::array<float, 3> OrientedAccel(const AccelFilter& f) {
  std::array<float, 3> a = ReadAccel(f);
  float x = a[0], y = a[1];
  // Codes 3 and 4 swap X and Y (3 also negates both), 1 and 2 negate one axis, and -1 or any other
  // code leaves both axes as they are.
  switch (f.orientation) {
    case 1:
      y = -y;
      break;
    case 2:
      x = -x;
      break;
    case 3:
      x = -a[1], y = -a[0];
      break;
    case 4:
      x = a[1], y = a[0];
      break;
    default:
      break;
  }
  return {x, y, a[2]};
}
