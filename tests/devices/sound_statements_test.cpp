// PLAY, VOLUME and PLAYSPEED run as programs through the engine, over the sequencer and a
// recording player: argument checks, what reaches the channels, and when the music stops.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devices/sound_sequencer.h"
#include "interp/engine_host.h"
#include "interp/errors.h"
#include "interp/shell.h"

namespace {

// Keeps the code of the error a run stopped with.
struct ErrorShell : Shell {
  // Run resets this before each program, so it holds only the code displayed during the latest run
  // and stays zero when that run displays no error.
  int32_t code = 0;
  // The second argument is ignored; the test only checks which error stopped the run.
  void DisplayCodeError(int32_t c, int32_t) override { code = c; }
};

struct Machine {
  RecordingPlayer* player = nullptr;
  std::unique_ptr<MusicSequencer> music;
  ErrorShell shell;
  EnginePtr engine;
  Engine& interp;

  // This relies on declaration order: player's default nullptr is set before MakeMusic fills it
  // in, the engine is given shell and music once both exist, and interp binds to the built engine.
  // If player were declared after music, its initialiser would reset it to null.
  Machine()
      : music(MakeMusic(player)),
        engine(CreateEngine({.shell = &shell, .sound = music.get()})),
        interp(*engine) {}

  // The recorder sits in a shared holder so the copyable lambda can still hand the single recorder
  // over by move; a second call would get an empty pointer. player keeps the raw address, taken
  // before ownership leaves.
  static std::unique_ptr<MusicSequencer> MakeMusic(RecordingPlayer*& player) {
    auto recorder = std::make_unique<RecordingPlayer>();
    player = recorder.get();
    auto handOver = std::make_shared<std::unique_ptr<RecordingPlayer>>(std::move(recorder));
    return std::make_unique<MusicSequencer>([handOver] { return std::move(*handOver); });
  }

  // Runs the program to its end; returns the error code it stopped with.
  int32_t Run(const std::string& program) {
    SetProgramText(interp, program);
    shell.code = 0;
    // The code was cleared just before this, so an error from an earlier program cannot be
    // reported again.
    StartRun(interp);
    // At most 1000 slices, so a program that never ends still returns, with whatever code was
    // displayed by then.
    for (int i = 0; i < 1000 && IsRunning(interp); ++i)
      RunSlice(interp);
    return shell.code;
  }

  // Polls every millisecond, for up to five seconds on the sequencer's clock; false means the
  // condition never held, and callers turn that into a failed ASSERT.
  bool WaitFor(const std::function<bool()>& done) {
    double until = MusicSequencer::Now() + 5;
    while (!done()) {
      if (MusicSequencer::Now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool WaitSounding(size_t n) {
    return WaitFor([&] { return player->Sounding().size() == n; });
  }
  bool WaitIdle() {
    return WaitFor([&] { return !music->MusicPending(); });
  }
};

TEST(SoundStatements, ArgumentsAreCheckedWithInvalidArgument) {
  struct Case {
    const char* program;
    int32_t code;
  };
  // In these cases channels 0, 4 and -1 fail but 1.5 and 3.9 pass, note lengths up to 32 pass, and
  // PLAYSPEED accepts 32 but not 0 or 33. VOLUME at 2 or -1 is clamped, not refused. A space
  // before a note fails, but one after the comma passes.
  const Case cases[] = {
      {"PLAY 0", kErrInvalidArgument},
      {"PLAY 4", kErrInvalidArgument},
      {"PLAY -1", kErrInvalidArgument},
      {"PLAY \"1\"", kErrInvalidArgument},
      {"PLAY 1, 5", kErrInvalidArgument},
      {"PLAY 1; \"C4,4\"", kErrInvalidArgument},
      {"PLAY 1,", kErrInvalidArgument},
      {"PLAY 1, \"C4,0\"", kErrInvalidArgument},
      {"PLAY 1, \"C4,-4\"", kErrInvalidArgument},
      {"PLAY 1, \"C4,33\"", kErrInvalidArgument},
      {"PLAY 1, \"C4\"", kErrInvalidArgument},
      {"PLAY 1, \"G2#,4\"", kErrInvalidArgument},
      {"PLAY 1, \" C4,4\"", kErrInvalidArgument},
      {"VOLUME \"loud\"", kErrInvalidArgument},
      {"VOLUME 1, 2", kErrInvalidArgument},
      {"PLAYSPEED 0", kErrInvalidArgument},
      {"PLAYSPEED 33", kErrInvalidArgument},
      {"PLAYSPEED -1", kErrInvalidArgument},
      {"PLAYSPEED \"fast\"", kErrInvalidArgument},
      {"PLAYSPEED 1, 2", kErrInvalidArgument},
      {"PLAY", kErrNone},
      {"PLAY 2", kErrNone},
      {"PLAY 1.5, \"C4,32\"", kErrNone},
      {"PLAY 3.9, \"c4#,32, ,32\"", kErrNone},
      {"PLAY 1, \"C4, 32\"", kErrNone},
      {"PLAY 2, \"G1#,32\"", kErrNone},
      {"A$ = \"E3,32\"\nPLAY 1 + 1, A$", kErrNone},
      {"VOLUME", kErrNone},
      {"VOLUME 2", kErrNone},
      {"VOLUME -1", kErrNone},
      {"PLAYSPEED", kErrNone},
      {"PLAYSPEED 32", kErrNone},
  };
  // One machine serves every case, since each Run clears the code first.
  Machine m;
  for (const Case& c : cases)
    EXPECT_EQ(m.Run(c.program), c.code) << c.program;
}

TEST(SoundStatements, NotesBeforeAFaultyFieldStillPlay) {
  Machine m;
  EXPECT_EQ(m.Run("PLAY 1, \"C4,4,X9,4\""), kErrInvalidArgument);
  // C4 was queued before X9 raised the error, so it still plays: one start and one stop.
  ASSERT_TRUE(m.WaitIdle());
  auto e = m.player->Events();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "Tone4");
}

TEST(SoundStatements, VolumeIsClampedAndGivenToTheNextNotes) {
  const std::pair<const char*, float> cases[] = {
      {"VOLUME 0.5", 0.5f}, {"VOLUME 2", 1.0f}, {"VOLUME -1", 0.0f}, {"VOLUME 0.3\nVOLUME", 1.0f}};
  for (const auto& [statement, gain] : cases) {
    // A fresh machine for each case, so the level left by one case cannot carry into the next.
    Machine m;
    EXPECT_EQ(m.Run(std::string(statement) + "\nPLAY 1, \"C4,32\""), kErrNone);
    ASSERT_TRUE(m.WaitIdle());
    auto e = m.player->Events();
    ASSERT_FALSE(e.empty());
    EXPECT_FLOAT_EQ(e[0].gain, gain) << statement;
  }
}

TEST(SoundStatements, PlayAloneSilencesEveryChannelAndPlayNOnlyThatOne) {
  Machine m;
  m.Run("PLAY 1, \"C4,1\"\nPLAY 2, \"E4,1\"\nPLAY 3, \"G4,1\"");
  ASSERT_TRUE(m.WaitSounding(3));
  m.Run("PLAY 2");
  EXPECT_TRUE(m.player->Sounding().empty());  // a new run stops the music first
  m.Run("PLAY 1, \"C4,1\"\nPLAY 2, \"E4,1\"\nPLAY 2");
  ASSERT_TRUE(m.WaitSounding(1));
  EXPECT_FLOAT_EQ(m.player->Sounding()[0].pitch, 1.0f);  // C4 on channel 1; E4 was silenced
  // A bare PLAY ends the run with nothing pending on any channel.
  m.Run("PLAY 1, \"C4,1\"\nPLAY 2, \"E4,1\"\nPLAY");
  EXPECT_FALSE(m.music->MusicPending());

  // The channel's fraction is cut off: 1.5 is channel 1, 3.9 channel 3.
  for (const char* program : {"PLAY 1.5, \"C4,1\"\nPLAY 1", "PLAY 3.9, \"C4,1\"\nPLAY 3"}) {
    m.Run(program);
    // If 1.5 were taken as channel 2, PLAY 1 would leave the note pending.
    EXPECT_FALSE(m.music->MusicPending()) << program;
  }
}

TEST(SoundStatements, PlaySpeedStretchesTheNotes) {
  Machine m;
  m.Run("PLAYSPEED 2\nPLAY 1, \"C4,8\"");
  ASSERT_TRUE(m.WaitIdle());
  auto e = m.player->Events();
  ASSERT_EQ(e.size(), 2u);
  // An eighth note lasts 0.125 s at speed 1 and 0.25 s at speed 2; the lower bound allows a
  // millisecond of timer rounding.
  EXPECT_GE(e[1].time - e[0].time, 0.249);
  EXPECT_LE(e[1].time - e[0].time, 0.35);  // late only when the machine is loaded
}

TEST(SoundStatements, MusicOutlivesEndButNotTheNextRunABreakOrNew) {
  Machine m;
  EXPECT_EQ(m.Run("PLAY 1, \"C4,1\"\nEND"), kErrNone);
  EXPECT_TRUE(m.music->MusicPending());
  m.Run("PRINT 1");
  EXPECT_FALSE(m.music->MusicPending());

  m.Run("PLAY 1, \"C4,1\"");
  // Run has already returned, so this break stops the music the finished run left behind.
  BreakRun(m.interp);
  EXPECT_FALSE(m.music->MusicPending());

  m.Run("PLAY 1, \"C4,1\"");
  ClearProgram(m.interp);  // NEW
  EXPECT_FALSE(m.music->MusicPending());
}

}  // namespace
