// The music sequencer against a recording player: what starts and stops, when, and at what gain.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/sound_sequencer.h"
#include "interp/play_notes.h"

namespace {

// Notes keep to their schedule: a stop may come late by however long the system keeps the
// sequencer from running (unloaded, it wakes well within 2 ms). Measured between two events, a
// note may also look short by as much as its start came late, since its stop still keeps to the
// schedule.
constexpr double kEarly = 0.02;
constexpr double kLate = 0.1;

// Seconds the process's threads have spent waiting for a CPU so far (the kernel's run-queue
// delay, per thread). A loaded machine holds a wake-up back by that much, so lateness is judged
// net of it: unloaded it adds nothing, and a note late for any other reason still fails.
double WaitedForCpu() {
  double waited = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    uint64_t running = 0, waiting = 0;
    if (stat >> running >> waiting) waited += static_cast<double>(waiting) * 1e-9;
  }
  return waited;
}

// Both margins are widened by the time the threads waited for a CPU since `since` (a
// WaitedForCpu reading).
void ExpectLasts(double seconds, double expected, double since) {
  double waited = WaitedForCpu() - since;
  EXPECT_GE(seconds, expected - kEarly - waited);
  EXPECT_LE(seconds, expected + kLate + waited);
}

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool WaitFor(const std::function<bool()>& done) {
  double until = MusicSequencer::Now() + 5;
  while (!done()) {
    if (MusicSequencer::Now() > until) return false;
    Sleep(0.001);
  }
  return true;
}

struct Fixture {
  RecordingPlayer* player = nullptr;
  std::unique_ptr<MusicSequencer> music;
  double waitedAtStart = WaitedForCpu();

  Fixture() {
    auto recorder = std::make_unique<RecordingPlayer>();
    player = recorder.get();
    auto handOver = std::make_shared<std::unique_ptr<RecordingPlayer>>(std::move(recorder));
    music = std::make_unique<MusicSequencer>([handOver] { return std::move(*handOver); });
  }

  void Play(int32_t channel, const char* text) {
    DaArray<Note> notes;
    ParseNotes(text, notes);
    music->StopChannel(channel);
    music->QueueNotes(channel, notes.At(0), notes.Count());
  }
  bool WaitSounding(size_t count) {
    return WaitFor([&] { return player->Sounding().size() == count; });
  }
  bool WaitIdle() {
    return WaitFor([&] { return !music->MusicPending(); });
  }
  void ExpectLasts(double seconds, double expected) { ::ExpectLasts(seconds, expected, waitedAtStart); }
};

TEST(Sequencer, PlaysANoteForItsDurationThenIdles) {
  Fixture f;
  f.Play(0, "C4,4");
  EXPECT_TRUE(f.music->MusicPending());
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(e[0].start);
  EXPECT_EQ(e[0].name, "Tone4");
  EXPECT_FLOAT_EQ(e[0].pitch, 1.0f);
  EXPECT_FLOAT_EQ(e[0].gain, 1.0f);
  EXPECT_EQ(e[0].flags, kSoundLoop);
  EXPECT_FALSE(e[1].start);
  f.ExpectLasts(e[1].time - e[0].time, 0.25);
}

TEST(Sequencer, NotesFollowWithoutAGapAndRestsAreSilent) {
  Fixture f;
  f.Play(1, "C4,8,g1#,8, ,8,C3,8");
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  ASSERT_EQ(e.size(), 6u);
  f.ExpectLasts(e[1].time - e[0].time, 0.125);
  EXPECT_EQ(e[2].name, "Tone3");
  EXPECT_FLOAT_EQ(e[2].pitch, 1.5833334f);
  f.ExpectLasts(e[2].time - e[1].time, 0.0);    // one pass stops a note and starts the next
  f.ExpectLasts(e[4].time - e[3].time, 0.125);  // the rest
  EXPECT_EQ(e[4].name, "Tone");
  f.ExpectLasts(e[5].time - e[4].time, 0.125);
}

TEST(Sequencer, SpeedStretchesEveryNoteAtOnceIncludingTheSoundingOne) {
  Fixture f;
  f.music->SetSpeed(2);
  f.Play(0, "C4,8");
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  ASSERT_EQ(e.size(), 2u);
  f.ExpectLasts(e[1].time - e[0].time, 0.25);

  f.music->SetSpeed(1);
  f.Play(0, "C4,2");
  ASSERT_TRUE(f.WaitSounding(1));
  f.music->SetSpeed(0.5f);  // the sounding half second now ends after a quarter
  ASSERT_TRUE(f.WaitIdle());
  e = f.player->Events();
  ASSERT_EQ(e.size(), 4u);
  f.ExpectLasts(e[3].time - e[2].time, 0.25);
}

TEST(Sequencer, VolumeAppliesToNotesThatStartAfterwards) {
  Fixture f;
  f.music->SetVolume(0.5f);
  f.Play(0, "C4,1,D4,16");
  ASSERT_TRUE(f.WaitSounding(1));
  f.music->SetVolume(0.25f);
  f.music->SetSpeed(0.01f);  // hurry on to the second note
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_FLOAT_EQ(e[0].gain, 0.5f);
  EXPECT_FLOAT_EQ(e[2].gain, 0.25f);
}

TEST(Sequencer, StopsOneChannelOrAllAndStopAllResetsTheLevels) {
  Fixture f;
  f.music->SetVolume(0.5f);
  f.music->SetSpeed(8);
  f.Play(0, "C4,1");
  f.Play(1, "E3,1");
  f.Play(2, "G2,1");
  ASSERT_TRUE(f.WaitSounding(3));
  f.music->StopChannel(1);
  auto sounding = f.player->Sounding();
  ASSERT_EQ(sounding.size(), 2u);
  EXPECT_EQ(sounding[0].name, "Tone4");
  EXPECT_EQ(sounding[1].name, "Tone2");
  f.music->StopChannel(-1);
  EXPECT_TRUE(f.player->Sounding().empty());
  EXPECT_FALSE(f.music->MusicPending());

  f.Play(0, "C4,1");
  ASSERT_TRUE(f.WaitSounding(1));
  f.music->StopAllMusic();
  EXPECT_TRUE(f.player->Sounding().empty());
  f.Play(0, "C4,16");
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  EXPECT_FLOAT_EQ(e[e.size() - 2].gain, 1.0f);
  f.ExpectLasts(e.back().time - e[e.size() - 2].time, 1.0 / 16);  // speed back to 1
}

TEST(Sequencer, ThreeChannelsSoundTogether) {
  Fixture f;
  f.Play(0, "C3,4");
  f.Play(1, "E3,4");
  f.Play(2, "G3,4");
  ASSERT_TRUE(f.WaitSounding(3));
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_TRUE(f.player->Sounding().empty());
}

TEST(Sequencer, SleepsWhileANoteSounds) {
  Fixture f;
  f.Play(0, "C4,2");
  ASSERT_TRUE(f.WaitSounding(1));
  timespec before = {}, after = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
  while (f.music->MusicPending())
    Sleep(0.01);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
  double used = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) * 1e-9;
  EXPECT_LT(used, 0.15) << "CPU seconds over a half-second note (a spinning thread takes all of it)";
}

TEST(Sequencer, WithoutAPlayerNotesAreStillTimed) {
  MusicSequencer music([] { return nullptr; });
  DaArray<Note> notes;
  ParseNotes("C4,8,E4,8", notes);
  double waited = WaitedForCpu();
  double start = MusicSequencer::Now();
  music.QueueNotes(0, notes.At(0), notes.Count());
  ASSERT_TRUE(WaitFor([&] { return !music.MusicPending(); }));
  ExpectLasts(MusicSequencer::Now() - start, 0.25, waited);
}

}  // namespace
