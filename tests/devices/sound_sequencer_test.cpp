// The music sequencer against a recording player: what starts and stops, when, and at what gain.
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "devices/sound_sequencer.h"
#include "interp/play_notes.h"

namespace {

// Generous enough for a loaded CI machine; the sequencer itself wakes within a fraction of this.
constexpr double kSlack = 0.015;

struct Fixture {
  RecordingPlayer* player = nullptr;
  std::unique_ptr<MusicSequencer> music;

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

  // Polls until that many sounds are started and not stopped.
  bool WaitSounding(int32_t count) {
    double until = MusicSequencer::Now() + 5.0;
    while (player->Sounding() != count) {
      if (MusicSequencer::Now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  bool WaitIdle(double limit = 5.0) {
    double until = MusicSequencer::Now() + limit;
    while (music->MusicPending()) {
      if (MusicSequencer::Now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(Sequencer, PlaysANoteForItsDurationThenIdles) {
  Fixture f;
  f.Play(0, "C4,4");
  EXPECT_TRUE(f.music->MusicPending());
  ASSERT_TRUE(f.WaitIdle());
  auto events = f.player->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].start);
  EXPECT_EQ(events[0].name, "Tone4");
  EXPECT_FLOAT_EQ(events[0].pitch, 1.0f);
  EXPECT_FLOAT_EQ(events[0].gain, 1.0f);
  EXPECT_EQ(events[0].flags, kSoundLoop);
  EXPECT_FALSE(events[1].start);
  EXPECT_NEAR(events[1].time - events[0].time, 0.25, kSlack);
}

TEST(Sequencer, NotesFollowWithoutAGapAndRestsAreSilent) {
  Fixture f;
  f.Play(1, "C4,8,g1#,8, ,8,C3,8");
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[2].name, "Tone3");
  EXPECT_FLOAT_EQ(e[2].pitch, 1.5833334f);
  EXPECT_NEAR(e[2].time, e[1].time, 0.002);           // same pass: stop one, start the next
  EXPECT_NEAR(e[4].time - e[3].time, 0.125, kSlack);  // the rest
  EXPECT_EQ(e[4].name, "Tone");
  EXPECT_NEAR(e[5].time - e[0].time, 0.5, 2 * kSlack);
}

TEST(Sequencer, SpeedStretchesEveryNoteAtOnceIncludingTheSoundingOne) {
  Fixture f;
  f.music->SetSpeed(2);
  f.Play(0, "C4,8");
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NEAR(e[1].time - e[0].time, 0.25, kSlack);

  f.music->SetSpeed(1);
  f.Play(0, "C4,8");
  Sleep(0.05);
  f.music->SetSpeed(4);  // the sounding eighth now lasts half a second
  ASSERT_TRUE(f.WaitIdle());
  e = f.player->Events();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_NEAR(e[3].time - e[2].time, 0.5, kSlack);
}

TEST(Sequencer, VolumeAppliesToNotesThatStartAfterwards) {
  Fixture f;
  f.music->SetVolume(0.5f);
  f.Play(0, "C4,16,D4,16");
  Sleep(0.02);
  f.music->SetVolume(0.25f);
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
  EXPECT_EQ(f.player->Sounding(), 2);
  f.music->StopChannel(-1);
  EXPECT_EQ(f.player->Sounding(), 0);
  EXPECT_FALSE(f.music->MusicPending());

  f.Play(0, "C4,1");
  ASSERT_TRUE(f.WaitSounding(1));
  f.music->StopAllMusic();
  EXPECT_EQ(f.player->Sounding(), 0);
  f.Play(0, "C4,16");
  ASSERT_TRUE(f.WaitIdle());
  auto e = f.player->Events();
  EXPECT_FLOAT_EQ(e[e.size() - 2].gain, 1.0f);
  EXPECT_NEAR(e.back().time - e[e.size() - 2].time, 1.0 / 16, kSlack);  // speed back to 1
}

TEST(Sequencer, ThreeChannelsSoundTogether) {
  Fixture f;
  f.Play(0, "C3,4");
  f.Play(1, "E3,4");
  f.Play(2, "G3,4");
  ASSERT_TRUE(f.WaitSounding(3));
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_EQ(f.player->Sounding(), 0);
}

TEST(Sequencer, SleepsWhileANoteSounds) {
  Fixture f;
  f.Play(0, "C4,2");
  Sleep(0.02);  // past the thread's start
  timespec before = {}, after = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
  ASSERT_TRUE(f.WaitIdle());
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
  double used = (after.tv_sec - before.tv_sec) + (after.tv_nsec - before.tv_nsec) * 1e-9;
  EXPECT_LT(used, 0.1) << "CPU seconds over a half-second note";
}

TEST(Sequencer, WithoutAPlayerNotesAreStillTimed) {
  MusicSequencer music([] { return nullptr; });
  DaArray<Note> notes;
  ParseNotes("C4,8,E4,8", notes);
  double start = MusicSequencer::Now();
  music.QueueNotes(0, notes.At(0), notes.Count());
  while (music.MusicPending() && MusicSequencer::Now() - start < 5)
    Sleep(0.001);
  EXPECT_NEAR(MusicSequencer::Now() - start, 0.25, 2 * kSlack);
}

}  // namespace
