// A host's view of the engine: the real terminal view and the engine header only, the way the
// command line and the window drive it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "interp/engine_host.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"

namespace {

struct TextHost : ViewHost {
  std::string printed;
  void Printed(std::string_view t) override { printed.append(t); }
};

class EngineHost : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDeviceRecord(320, 480, 2, false);
    view.SetBannerEnabled(false);
    view.Init();
  }
  // Slices until the engine has nothing to do or waits for the host.
  void Drive() {
    for (int i = 0; i < 1000 && EngineBusy(engine()) && !IsWaitingForInput(engine()) && !IsPaused(engine()) &&
                    !IsSleeping(engine());
         ++i)
      RunSlice(engine());
  }
  Engine& engine() { return *enginePtr; }

  TextHost host;
  TTYView view{&host, 320, 480};
  EnginePtr enginePtr = CreateEngine({.view = &view});
};

TEST_F(EngineHost, CommittedLinesRunAtOnceOrEnterTheProgram) {
  view.Input(false);
  CommitLine(engine(), "PRINT 1+1");
  EXPECT_EQ(host.printed, "PRINT 1+1\n2\nOK\n");
  view.Input(false);
  CommitLine(engine(), "10 PRINT \"TEN\"");
  ASSERT_GE(ProgramLineCount(engine()), 1);
  EXPECT_EQ(ProgramLine(engine(), 0), "10 PRINT \"TEN\"");
  view.Input(false);
  CommitLine(engine(), "RUN");
  EXPECT_TRUE(IsRunning(engine()));
  Drive();
  EXPECT_FALSE(EngineBusy(engine()));
  EXPECT_NE(host.printed.find("TEN\nOK\n"), std::string::npos);
  CommitLine(engine(), "PRINT 3");  // no field open: the line goes straight to the engine
  EXPECT_NE(host.printed.find("3\nOK\n"), std::string::npos);
}

TEST_F(EngineHost, AProgramWaitsForInputPauseAndSleep) {
  SetProgramText(engine(), "INPUT A\nPRINT A*2\nPAUSE\nPRINT \"ON\"\nSLEEP 30\nPRINT \"NEVER\"");
  StartRun(engine());
  Drive();
  ASSERT_TRUE(IsWaitingForInput(engine()));
  CommitLine(engine(), "21");
  Drive();
  EXPECT_NE(host.printed.find("42\n"), std::string::npos);
  ASSERT_TRUE(IsPaused(engine()));
  TouchPoint finger{1, 10, 10};
  view.TouchesBegan(&finger, 1);  // the view reports the finger; the engine releases PAUSE
  EXPECT_FALSE(IsPaused(engine()));
  Drive();
  EXPECT_NE(host.printed.find("ON\n"), std::string::npos);
  ASSERT_TRUE(IsSleeping(engine()));
  EXPECT_GT(SleepUntil(engine()), Now() + 20);
  BreakRun(engine());
  EXPECT_FALSE(EngineBusy(engine()));
  EXPECT_EQ(host.printed.find("NEVER"), std::string::npos);
  EXPECT_NE(host.printed.find("BREAK\n"), std::string::npos);
}

// RunSlices goes from slice to slice in one call until the program waits for its host, the run
// ends or the host's flag is raised (then after one slice).
TEST_F(EngineHost, RunSlicesStopsAtEachWaitAndAtTheFlag) {
  std::atomic<bool> stop{false};
  SetProgramText(engine(), "FOR I = 1 TO 500\nNEXT\nINPUT A\nFOR I = 1 TO 500\nNEXT\nPAUSE\nSLEEP 30");
  StartRun(engine());
  RunSlices(engine(), stop);
  ASSERT_TRUE(IsWaitingForInput(engine()));
  CommitLine(engine(), "1");
  RunSlices(engine(), stop);
  ASSERT_TRUE(IsPaused(engine()));
  ReleasePause(engine());
  RunSlices(engine(), stop);
  ASSERT_TRUE(IsSleeping(engine()));
  BreakRun(engine());

  SetProgramText(engine(), "FOR I = 1 TO 500\nNEXT\nPRINT \"DONE\"");
  StartRun(engine());
  stop = true;
  RunSlices(engine(), stop);
  EXPECT_TRUE(EngineBusy(engine()));
  stop = false;
  RunSlices(engine(), stop);
  EXPECT_FALSE(EngineBusy(engine()));
  EXPECT_NE(host.printed.find("DONE\nOK\n"), std::string::npos);
}

// A slice of plans alone runs on for the commands asked for, and stops at the first command an
// executor must run.
TEST_F(EngineHost, RunSliceAndPlansCarriesALoopOfPlansOn) {
  SetProgramText(engine(), "FOR I = 1 TO 3000\nNEXT\nPRINT I");
  StartRun(engine());
  int calls = 0;
  while (host.printed.find("3001") == std::string::npos && calls < 1000) {
    RunSliceAndPlans(engine(), 2048);
    ++calls;
  }
  // 3,001 commands of plans in two calls (RunSlice would take 94), the second stopping at PRINT;
  // the third runs PRINT and ends the run.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(host.printed, "3001\nOK\n");
}

TEST_F(EngineHost, TouchesAndTiltReachTheProgram) {
  SetTouches(engine(), 2, 10, 20, 30, 40);
  SetTilt(engine(), 0, 0, -1);
  SetProgramText(engine(), "PRINT Touch; TouchX1; TouchY2; AccelZ");
  StartRun(engine());  // a new run forgets the fingers
  Drive();
  SetTouches(engine(), 2, 10, 20, 30, 40);
  view.Input(false);
  CommitLine(engine(), "PRINT Touch; TouchX1; TouchY2; AccelZ");
  EXPECT_NE(host.printed.find("000-1\n"), std::string::npos) << host.printed;
  EXPECT_NE(host.printed.find("21040-1\n"), std::string::npos) << host.printed;
}

TEST_F(EngineHost, GetProgramTextIndentsBlocks) {
  SetProgramText(engine(), "FOR I=1 TO 2\nPRINT I\nNEXT I");
  EXPECT_EQ(GetProgramText(engine()), "FOR I=1 TO 2\n    PRINT I\nNEXT I\n");
}

TEST(EngineHostLifetime, TheViewOutlivesItsEngine) {
  FillDeviceRecord(320, 480, 2, false);
  TextHost host;
  TTYView view{&host, 320, 480};
  view.SetBannerEnabled(false);
  { EnginePtr engine = CreateEngine({.view = &view}); }
  view.Input(false);
  view.SetFieldText("PRINT 1");
  view.AbortInput(true);  // reported to no one: the engine has gone
  EXPECT_EQ(host.printed, "");
}

}  // namespace
