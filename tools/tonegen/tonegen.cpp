// tonegen: writes the four tone samples Brindle's PLAY plays ("Tone", "Tone2", "Tone3", "Tone4" sound
// C3, C2, C1 and C4 at pitch 1.0). Each is a 16-bit mono WAV: a 10 ms fade-in, then a loop of about
// two seconds marked by a "smpl" loop region. The loop holds a whole number of cycles of every
// partial, so it repeats without a seam, and the fade-in is the loop's own tail, so it runs into
// the loop start without a step. Notes are played up to twice as fast, so no partial goes above a
// quarter of the sample rate.
//
//   cmake -S tools/tonegen -B build-tonegen && build-tonegen/tonegen resources
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kLoopSeconds = 2.0;
constexpr int kAttackFrames = kRate / 100;
constexpr double kPeak = 0.3;  // three channels at full volume stay clear of clipping
constexpr double kPi = 3.14159265358979323846;

struct Tone {
  const char* name;
  double frequency;
};

// A mellow reed-like spectrum: falling partials, the odd ones a little stronger, each with a faint
// companion one cycle per loop higher that gives a slow, gentle shimmer.
std::vector<double> Loop(double frequency, int& frames) {
  long cycles = std::lround(frequency * kLoopSeconds);
  frames = static_cast<int>(std::lround(cycles * static_cast<double>(kRate) / frequency));
  std::vector<double> wave(static_cast<size_t>(frames), 0.0);
  for (int h = 1; h <= 32; ++h) {
    if (h * frequency > kRate / 4.5) break;
    double amplitude = std::pow(0.82, h - 1) / h * (h % 2 ? 1.0 : 0.7);
    double phase = 0.37 * h * h;
    for (int i = 0; i < frames; ++i) {
      double t = static_cast<double>(i) / frames;  // fraction of the loop
      wave[i] += amplitude * std::sin(2 * kPi * h * cycles * t + phase);
      wave[i] += 0.12 * amplitude * std::sin(2 * kPi * (h * cycles + 1) * t + phase);
    }
  }
  return wave;
}

bool Write(const std::string& dir, const Tone& tone) {
  int frames = 0;
  std::vector<double> loop = Loop(tone.frequency, frames);
  std::vector<double> sound;
  for (int i = 0; i < kAttackFrames; ++i) {
    double rise = 0.5 - 0.5 * std::cos(kPi * i / kAttackFrames);
    sound.push_back(rise * loop[static_cast<size_t>(frames - kAttackFrames + i)]);
  }
  sound.insert(sound.end(), loop.begin(), loop.end());
  double peak = 0;
  for (double v : sound)
    peak = std::fmax(peak, std::fabs(v));
  std::vector<short> pcm;
  for (double v : sound)
    pcm.push_back(static_cast<short>(std::lround(v / peak * kPeak * 32767)));

  std::string path = dir + "/" + tone.name + ".wav";
  SF_INFO info = {};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "tonegen: %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  SF_INSTRUMENT instrument = {};
  instrument.basenote = 60;
  instrument.velocity_hi = 127;
  instrument.key_hi = 127;
  instrument.loop_count = 1;
  instrument.loops[0].mode = SF_LOOP_FORWARD;
  instrument.loops[0].start = kAttackFrames;
  instrument.loops[0].end = kAttackFrames + frames;  // one past the last looped frame
  sf_command(file, SFC_SET_INSTRUMENT, &instrument, sizeof instrument);
  bool ok = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size())) ==
            static_cast<sf_count_t>(pcm.size());
  sf_close(file);
  std::printf("%s: %.4f Hz, loop %d..%d\n", path.c_str(), tone.frequency, kAttackFrames,
              kAttackFrames + frames);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "resources";
  // Equal-tempered C's, A4 = 440 Hz.
  const Tone tones[] = {{"Tone", 130.8128}, {"Tone2", 65.4064}, {"Tone3", 32.7032}, {"Tone4", 261.6256}};
  for (const Tone& tone : tones) {
    if (!Write(dir, tone)) return 1;
  }
  return 0;
}
