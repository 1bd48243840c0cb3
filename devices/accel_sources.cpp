#include "devices/accel_sources.h"

#include <dirent.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dalib/da_log.h"

namespace {

constexpr double kStandardGravity = 9.80665;
constexpr auto kInterval = std::chrono::microseconds(1000000 / 30);

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool ReadNumber(const std::string& path, double& value) {
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return false;
  bool ok = fscanf(f, "%lf", &value) == 1;
  fclose(f);
  return ok;
}

// Files are read with stdio, not streams: the streams would bring the C++ locale into the binary
// and its set-up into every start.
bool IsSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The first whitespace-separated word of a file, "" when it is missing or empty.
std::string ReadWord(const std::string& path) {
  std::string word;
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return word;
  int c;
  while ((c = getc(f)) != EOF && IsSpace(c)) {
  }
  for (; c != EOF && !IsSpace(c); c = getc(f))
    word += static_cast<char>(c);
  fclose(f);
  return word;
}

// One number from text at pos, after any whitespace, read the way a stream reads a float: the
// longest prefix of sign, digits, point, digits, exponent; it must convert whole and stay finite
// (so no "inf", "nan" or hex forms). pos moves past what was taken.
bool ScanFloat(const std::string& text, size_t& pos, float& value) {
  size_t i = pos;
  while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i])))
    ++i;
  const size_t start = i;
  auto digits = [&] {
    size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa = digits() || mantissa;
  }
  if (mantissa && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    digits();
  }
  pos = i;
  std::string number = text.substr(start, i - start);
  if (number.empty()) return false;
  char* end = nullptr;
  value = strtof(number.c_str(), &end);
  return end == number.c_str() + number.size() && std::isfinite(value);
}

}  // namespace

IioAccelSource::IioAccelSource(std::string sysfsRoot) : root_(std::move(sysfsRoot)) {
  worker_ = std::thread([this] { Run(); });
}

IioAccelSource::~IioAccelSource() {
  stop_ = true;
  worker_.join();
}

bool IioAccelSource::Read(float& x, float& y, float& z) {
  if (!have_.load(std::memory_order_acquire)) return false;
  x = x_.load(std::memory_order_relaxed);
  y = y_.load(std::memory_order_relaxed);
  z = z_.load(std::memory_order_relaxed);
  return true;
}

std::string IioAccelSource::FindDevice(const std::string& sysfsRoot) {
  std::string base = sysfsRoot + "/bus/iio/devices";
  DIR* dir = opendir(base.c_str());
  if (!dir) return "";
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (strncmp(entry->d_name, "iio:device", 10) != 0) continue;
    std::string folder = base + "/" + entry->d_name;
    // Sensor hubs and laptops name it "accel_3d", "lis3lv02d", "bmc150_accel", "mma8452"...: an
    // accelerometer is any device that has the three raw axes.
    std::string name = ReadWord(folder + "/name");
    double v;
    if (ReadNumber(folder + "/in_accel_x_raw", v) && ReadNumber(folder + "/in_accel_y_raw", v) &&
        ReadNumber(folder + "/in_accel_z_raw", v)) {
      if (found.empty() || folder < found) found = folder;
      DaLog("Accelerometer: found %s (%s)", entry->d_name, name.c_str());
    }
  }
  closedir(dir);
  return found;
}

bool IioAccelSource::ReadDevice(const std::string& folder, float& x, float& y, float& z) {
  double scale = 1, offset = 0, raw[3];
  const char* axes[3] = {"x", "y", "z"};
  bool shared = ReadNumber(folder + "/in_accel_scale", scale);
  ReadNumber(folder + "/in_accel_offset", offset);
  float* out[3] = {&x, &y, &z};
  for (int i = 0; i < 3; ++i) {
    std::string axis = folder + "/in_accel_" + axes[i];
    if (!ReadNumber(axis + "_raw", raw[i])) return false;
    double s = scale;
    if (!shared && !ReadNumber(axis + "_scale", s)) s = 1;
    *out[i] = static_cast<float>((raw[i] + offset) * s / kStandardGravity);
  }
  return true;
}

void IioAccelSource::Run() {
  std::string folder;
  double nextLook = 0;
  while (!stop_) {
    if (folder.empty() && Seconds() >= nextLook) {
      folder = FindDevice(root_);
      nextLook = Seconds() + 1;
    }
    float x, y, z;
    if (!folder.empty()) {
      if (ReadDevice(folder, x, y, z)) {
        x_ = x, y_ = y, z_ = z;
        have_.store(true, std::memory_order_release);
      } else {
        DaLog("Accelerometer: %s is gone", folder.c_str());
        folder.clear();  // unplugged or its driver unloaded: look again later
      }
    }
    std::this_thread::sleep_for(kInterval);
  }
}

ScriptedAccelSource::ScriptedAccelSource(std::vector<Reading> readings, bool timed)
    : readings_(std::move(readings)), timed_(timed) {}

bool ScriptedAccelSource::Load(const std::string& path, std::vector<Reading>& readings) {
  FILE* in = fopen(path.c_str(), "r");
  if (!in) return false;
  std::string line;
  bool ok = true;
  for (int c = 0; ok && c != EOF;) {
    line.clear();
    while ((c = getc(in)) != EOF && c != '\n')
      line += static_cast<char>(c);
    if (c == EOF && line.empty()) break;  // the end, or the newline of the last line
    if (line.empty() || line[0] == '#') continue;
    Reading r{};
    size_t pos = 0;
    ok = ScanFloat(line, pos, r.x) && ScanFloat(line, pos, r.y) && ScanFloat(line, pos, r.z);
    if (ok) readings.push_back(r);
  }
  // A folder opens but does not read: the stream failed the same way, with nothing loaded.
  if (ferror(in)) ok = false;
  fclose(in);
  return ok;
}

bool ScriptedAccelSource::Read(float& x, float& y, float& z) {
  if (readings_.empty()) return false;
  size_t index;
  if (timed_) {
    if (start_ < 0) start_ = Seconds();
    index = static_cast<size_t>((Seconds() - start_) * 30);
  } else {
    index = next_++;
  }
  const Reading& r = readings_[std::min(index, readings_.size() - 1)];
  x = r.x, y = r.y, z = r.z;
  return true;
}

std::unique_ptr<AccelSource> MakeAccelSource(const std::string& recording) {
  if (!recording.empty()) {
    std::vector<ScriptedAccelSource::Reading> readings;
    if (!ScriptedAccelSource::Load(recording, readings)) return nullptr;
    return std::make_unique<ScriptedAccelSource>(std::move(readings), true);
  }
  // No accelerometer, no thread: most desktops have none.
  if (IioAccelSource::FindDevice("/sys").empty()) return nullptr;
  return std::make_unique<IioAccelSource>("/sys");
}
