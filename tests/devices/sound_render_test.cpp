// The real audio stack rendered to a file: OpenAL Soft's wave-file backend mixes the tones in real
// time exactly as it would for a sound card, and the test reads back pitch, timing and level.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/sound_openal.h"
#include "devices/sound_sequencer.h"
#include "interp/play_notes.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::string ResourceDir() {
  const char* source = getenv("BRINDLE_SOURCE_DIR");
  return std::string(source ? source : ".") + "/resources";
}

// Points OpenAL Soft at the wave writer. OpenAL reads its configuration once per process, so every
// render of this process writes the same file (each device open starts it afresh).
std::filesystem::path RenderDir() {
  return std::filesystem::temp_directory_path() / ("brindle-render-" + std::to_string(getpid()));
}

void RemoveRenderDir() {
  std::error_code ignored;
  std::filesystem::remove_all(RenderDir(), ignored);
}

const std::string& RenderFile() {
  static const std::string file = [] {
    auto dir = RenderDir();
    std::filesystem::create_directories(dir);
    std::atexit(RemoveRenderDir);
    std::string wav = (dir / "out.wav").string();
    std::ofstream conf(dir / "alsoft.conf");
    conf << "[general]\ndrivers = wave\nchannels = mono\nfrequency = " << kRate
         << "\nsample-type = float32\nperiod_size = 256\nperiods = 2\noutput-limiter = false\n"
            "dither = false\n[wave]\nfile = "
         << wav << "\n";
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return wav;
  }();
  return file;
}

struct Render {
  std::vector<float> samples;
  bool Ok() const { return !samples.empty(); }
};

using Script = std::function<void(MusicSequencer&)>;

void Queue(MusicSequencer& music, int32_t channel, const char* text) {
  DaArray<Note> notes;
  ParseNotes(text, notes);
  music.QueueNotes(channel, notes.At(0), notes.Count());
}

void WaitIdle(MusicSequencer& music) {
  double until = MusicSequencer::Now() + 10;
  while (music.MusicPending() && MusicSequencer::Now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs the script against the OpenAL player and returns what the device wrote.
Render RenderMusic(const Script& script) {
  const std::string& file = RenderFile();
  std::filesystem::remove(file);
  {
    MusicSequencer music([] { return OpenAlPlayer(ResourceDir()); });
    script(music);
    WaitIdle(music);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));  // let the mixer write the tail
  }
  Render render;
  SF_INFO info = {};
  SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
  if (!in) return render;
  render.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(in, render.samples.data(), info.frames);
  sf_close(in);
  if (info.channels != 1 || info.samplerate != kRate) render.samples.clear();
  return render;
}

std::vector<double>& HannWindow(size_t n) {
  static std::vector<double> window;
  if (window.size() != n) {
    window.resize(n);
    for (size_t i = 0; i < n; ++i)
      window[i] = 0.5 - 0.5 * std::cos(2 * kPi * i / n);
  }
  return window;
}

// Onset and end of sound, in seconds: where the level first and last passes a tenth of its peak.
struct Span {
  double start = 0, end = 0;
  double Length() const { return end - start; }
};

std::vector<Span> Sounding(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s)
    peak = std::fmax(peak, std::fabs(v));
  std::vector<Span> spans;
  const size_t gap = kRate / 50;  // silence longer than 20 ms separates two sounds
  size_t last = 0;
  bool open = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i]) < 0.1f * peak) continue;
    if (!open || i - last > gap) spans.push_back({static_cast<double>(i) / kRate, 0});
    open = true;
    last = i;
    spans.back().end = static_cast<double>(i) / kRate;
  }
  return spans;
}

// Hann-windowed spectrum level of a stretch of the render at one frequency.
double Level(const std::vector<float>& s, double from, double length, double frequency) {
  size_t a = static_cast<size_t>(from * kRate), n = static_cast<size_t>(length * kRate);
  n = std::min(n, s.size() > a ? s.size() - a : 0);
  std::vector<double>& window = HannWindow(n);
  std::complex<double> sum = 0, turn = std::polar(1.0, 2 * kPi * frequency / kRate), phasor = 1;
  for (size_t i = 0; i < n; ++i) {
    sum += window[i] * s[a + i] * phasor;
    phasor *= turn;
  }
  return std::abs(sum);
}

// The strongest spectral peaks between 20 and 600 Hz, strongest first, each refined to 0.05 Hz.
std::vector<double> Peaks(const std::vector<float>& s, double from, double length, size_t count) {
  constexpr double kLow = 20, kStep = 2;
  std::vector<double> level;
  for (double f = kLow; f <= 600; f += kStep)
    level.push_back(Level(s, from, length, f));
  std::vector<std::pair<double, double>> coarse;  // level, frequency
  for (size_t i = 1; i + 1 < level.size(); ++i) {
    if (level[i] >= level[i - 1] && level[i] > level[i + 1]) coarse.push_back({level[i], kLow + kStep * i});
  }
  std::sort(coarse.rbegin(), coarse.rend());
  coarse.resize(std::min(coarse.size(), count + 2));
  for (auto& [bestLevel, best] : coarse) {
    double centre = best;
    for (double f = centre - kStep; f <= centre + kStep; f += 0.05) {
      double l = Level(s, from, length, f);
      if (l > bestLevel) bestLevel = l, best = f;
    }
  }
  std::sort(coarse.rbegin(), coarse.rend());
  std::vector<double> peaks;
  for (size_t i = 0; i < coarse.size() && i < count; ++i)
    peaks.push_back(coarse[i].second);
  return peaks;
}

double Rms(const std::vector<float>& s, double from, double length) {
  size_t a = static_cast<size_t>(from * kRate), n = static_cast<size_t>(length * kRate);
  double sum = 0;
  for (size_t i = a; i < a + n && i < s.size(); ++i)
    sum += s[i] * s[i];
  return std::sqrt(sum / n);
}

// Renders a single note until it lasts as long as expected within 20 ms, at most three times: a
// loaded machine can hold up the sequencer's wake-up now and then, a wrong duration never passes.
Render RenderNote(const Script& script, double expected, std::vector<Span>& spans) {
  Render r;
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = RenderMusic(script);
    spans = Sounding(r.samples);
    if (spans.size() == 1 && std::fabs(spans[0].Length() - expected) <= 0.02) break;
  }
  return r;
}

TEST(SoundRender, C4QuarterSoundsMiddleCForAQuarterSecond) {
  std::vector<Span> spans;
  Render r = RenderNote([](MusicSequencer& music) { Queue(music, 0, "C4,4"); }, 0.25, spans);
  ASSERT_TRUE(r.Ok()) << "no render from OpenAL's wave writer";
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].Length(), 0.25, 0.02);
  auto peaks = Peaks(r.samples, spans[0].start + 0.02, 0.2, 1);
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_NEAR(peaks[0], 261.63, 261.63 * 0.01);
}

TEST(SoundRender, PlaySpeedTwoDoublesTheNote) {
  std::vector<Span> spans;
  auto script = [](MusicSequencer& music) {
    music.SetSpeed(2);
    Queue(music, 0, "C4,4");
  };
  Render r = RenderNote(script, 0.5, spans);
  ASSERT_TRUE(r.Ok());
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].Length(), 0.5, 0.02);
}

TEST(SoundRender, ThreeChannelsSoundAllThreePitches) {
  Render r = RenderMusic([](MusicSequencer& music) {
    Queue(music, 0, "C3,2");
    Queue(music, 1, "E3,2");
    Queue(music, 2, "G3,2");
  });
  ASSERT_TRUE(r.Ok());
  auto spans = Sounding(r.samples);
  ASSERT_FALSE(spans.empty());
  auto peaks = Peaks(r.samples, spans[0].start + 0.05, 0.4, 3);
  std::sort(peaks.begin(), peaks.end());
  ASSERT_EQ(peaks.size(), 3u);
  const double expected[3] = {130.81, 130.81 * 1.2666667, 130.81 * 1.5};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(peaks[i], expected[i], expected[i] * 0.01) << i;
}

// The level of a render's one note away from its attack and its fade. The mixer keeps to the wall
// clock and catches up in a burst when a loaded machine holds it back, so a note may come out
// shorter than it was played, and two notes with no gap between them; a note's level holds.
double NoteLevel(const Render& r) {
  auto spans = Sounding(r.samples);
  if (spans.size() != 1 || spans[0].Length() < 0.1) return -1;
  return Rms(r.samples, spans[0].start + 0.03, spans[0].Length() - 0.06);
}

TEST(SoundRender, VolumeHalfHalvesTheAmplitude) {
  auto play = [](float volume) {
    return RenderMusic([volume](MusicSequencer& music) {
      music.SetVolume(volume);
      Queue(music, 0, "C4,2");
    });
  };
  Render loud = play(1.0f);
  Render soft = play(0.5f);
  ASSERT_TRUE(loud.Ok() && soft.Ok());
  double loudLevel = NoteLevel(loud), softLevel = NoteLevel(soft);
  ASSERT_GT(loudLevel, 0) << "the loud note did not render as one note";
  ASSERT_GT(softLevel, 0) << "the soft note did not render as one note";
  EXPECT_NEAR(softLevel / loudLevel, 0.5, 0.05);
}

}  // namespace

namespace {

// The shipped tones: their pitch at rate 1.0, and a loop region that repeats without a step.
TEST(ToneSamples, SoundTheirCAndLoopSeamlessly) {
  const std::pair<const char*, double> tones[] = {
      {"Tone", 130.81}, {"Tone2", 65.41}, {"Tone3", 32.70}, {"Tone4", 261.63}};
  for (const auto& [name, frequency] : tones) {
    std::string path = ResourceDir() + "/" + name + ".wav";
    SF_INFO info = {};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(in, nullptr) << path;
    std::vector<float> s(static_cast<size_t>(info.frames));
    ASSERT_EQ(info.channels, 1);
    ASSERT_EQ(info.samplerate, kRate);
    sf_readf_float(in, s.data(), info.frames);
    SF_INSTRUMENT instrument = {};
    ASSERT_EQ(sf_command(in, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE) << name;
    sf_close(in);
    ASSERT_EQ(instrument.loop_count, 1) << name;
    size_t start = instrument.loops[0].start, end = instrument.loops[0].end;
    ASSERT_LT(start, end);
    ASSERT_EQ(end, s.size()) << name;

    float steepest = 0;
    for (size_t i = start + 1; i < end; ++i)
      steepest = std::fmax(steepest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s[start] - s[end - 1]), steepest) << name << ": step at the loop";
    EXPECT_LE(std::fabs(s[start] - s[start - 1]), steepest) << name << ": step into the loop";
    EXPECT_LT(std::fabs(s[0]), 0.01f) << name << ": starts from silence";

    auto peaks = Peaks(s, 0.5, 0.5, 1);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_NEAR(peaks[0], frequency, frequency * 0.005) << name;
  }
}

}  // namespace
