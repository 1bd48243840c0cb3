// A host's view of the engine: the real terminal view and the engine header only, the way the
// command line and the window drive it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "interp/devices.h"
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
  HostNeed Drive() { return RunUntilHostNeeded(engine(), {.slices = 1000}); }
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

// With a stop flag and no other budget, RunUntilHostNeeded goes from slice to slice until the run
// ends, or, once the flag is raised, after one slice.
TEST_F(EngineHost, RunUntilHostNeededStopsAtTheFlag) {
  std::atomic<bool> stop{true};
  const RunBudget budget{.slices = std::numeric_limits<int>::max(), .stop = &stop, .codeStretch = 2048};
  SetProgramText(engine(), "FOR I = 1 TO 500\nNEXT\nPRINT \"DONE\"");
  StartRun(engine());
  EXPECT_EQ(RunUntilHostNeeded(engine(), budget), HostNeed::kBudget);
  EXPECT_TRUE(EngineBusy(engine()));
  stop = false;
  EXPECT_EQ(RunUntilHostNeeded(engine(), budget), HostNeed::kEnded);
  EXPECT_FALSE(EngineBusy(engine()));
  EXPECT_NE(host.printed.find("DONE\nOK\n"), std::string::npos);
}

TEST_F(EngineHost, RunUntilHostNeededSaysWhatTheHostMustServe) {
  SetProgramText(engine(), "FOR I = 1 TO 500\nNEXT\nINPUT A\nPRINT A\nPAUSE\nSLEEP 30");
  StartRun(engine());
  for (HostNeed need : {HostNeed::kInput, HostNeed::kInput})
    EXPECT_EQ(Drive(), need);
  CommitLine(engine(), "7");
  for (HostNeed need : {HostNeed::kPause, HostNeed::kPause})
    EXPECT_EQ(Drive(), need);
  EXPECT_EQ(host.printed.substr(0, 4), "7\n7\n");
  ReleasePause(engine());
  EXPECT_EQ(Drive(), HostNeed::kSleep);
  BreakRun(engine());
  EXPECT_EQ(Drive(), HostNeed::kEnded);

  SetProgramText(engine(), "WHILE 1\nWEND");
  StartRun(engine());
  ClearProgram(engine());  // a run with no command to go on with
  EXPECT_EQ(Drive(), HostNeed::kStalled);
  BreakRun(engine());

  std::string program;
  for (int line = 1; line <= 60; ++line)
    program += "PRINT " + std::to_string(line) + "\n";
  SetProgramText(engine(), program);
  view.Input(false);
  CommitLine(engine(), "LIST");  // longer than a page
  int pages = 1;
  for (; Drive() == HostNeed::kListing && pages < 10; ++pages)
    ReleasePause(engine());
  EXPECT_GT(pages, 1);
  EXPECT_EQ(Drive(), HostNeed::kEnded);
  EXPECT_NE(host.printed.find("PRINT 60\n"), std::string::npos);
}

// PRINT hands the view whole lines where it can: the lines must come out as its items printed one
// by one would lay them out, wrapping included. A literal that begins inside the character the
// one before left open is measured apart from it; an error shows after the items before it.
TEST(EnginePrint, LaysOutAsItsItemsOneByOne) {
  std::string ws(70, 'w');
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> items;  // as the view got them, one by one, before this change
  } cases[] = {
      {"split character", "PRINT \"i\xC3\"; \"\xA9" + ws + "\"", {"i\xC3", "\xA9" + ws, "\n"}},
      {"items wrapping",
       "FOR I = 1 TO 3\nPRINT \"\xC3\xA9t\xC3\xA9 wrapping \"; I * 1111.5; \" \"; 123456; \" et "
       "\xE2\x82\xAC\", A$; "
       "N\nNEXT",
       {}},
      {"error after items",
       "PRINT \"before \"; 7; \" \"; A(20)",
       {"before ", "7", " ", "ERROR: ", "Invalid array bounds", "\n"}},
  };
  for (const char* number : {"1111.500000", "2223", "3334.500000"}) {
    for (const char* item :
         {"\xC3\xA9t\xC3\xA9 wrapping ", number, " ", "123456", " et \xE2\x82\xAC", " ", "", "0", "\n"})
      cases[1].items.emplace_back(item);
  }
  FillDeviceRecord(320, 480, 2, false);
  for (const Case& c : cases) {
    TextHost runHost, itemHost;
    TTYView run(&runHost, 320, 480), items(&itemHost, 320, 480);
    for (TTYView* view : {&run, &items}) {
      view->SetBannerEnabled(false);
      view->Init();
    }
    EnginePtr engine = CreateEngine({.view = &run});
    SetProgramText(*engine, c.program);
    StartRun(*engine);
    RunUntilHostNeeded(*engine, {.slices = 1000});
    for (const std::string& item : c.items)
      items.Print(item);
    ASSERT_EQ(runHost.printed.substr(0, itemHost.printed.size()), itemHost.printed) << c.name;
    items.Print(std::string_view(runHost.printed).substr(itemHost.printed.size()));  // what the run adds
    EXPECT_EQ(run.TerminalText(), items.TerminalText()) << c.name;
  }
}

// The budget: slices, time or the host's flag; each ends the call after at least one slice, and
// the run goes on where it stopped.
TEST_F(EngineHost, RunUntilHostNeededKeepsToItsBudget) {
  SetProgramText(engine(), "WHILE 1\nPRINT \"X\";\nWEND");
  StartRun(engine());
  std::atomic<bool> stop{true};
  const RunBudget budgets[] = {
      {.slices = 1}, {.slices = 1000000, .seconds = 0.01}, {.slices = 1000000, .stop = &stop}};
  for (const RunBudget& budget : budgets) {
    size_t before = host.printed.size();
    EXPECT_EQ(RunUntilHostNeeded(engine(), budget), HostNeed::kBudget);
    EXPECT_GT(host.printed.size(), before);
  }
  BreakRun(engine());

  // A slice of compiled commands alone goes on by compiled commands in stretches: until the flag, or one per
  // slice.
  SetProgramText(engine(), "FOR I = 1 TO 3000\nNEXT\nPRINT I");
  StartRun(engine());
  stop = false;
  EXPECT_EQ(RunUntilHostNeeded(engine(), {.slices = 1, .stop = &stop, .codeStretch = 64}), HostNeed::kBudget);
  EXPECT_EQ(host.printed.find("3001"), std::string::npos);
  EXPECT_EQ(RunUntilHostNeeded(engine(), {.slices = 1}), HostNeed::kEnded);  // PRINT, the end
  EXPECT_NE(host.printed.find("3001\nOK\n"), std::string::npos);
}

// A statement that waits on the peer link hands the wait to the host after its slice.
TEST(EngineHostPeer, ARunWaitingOnThePeerSaysSo) {
  struct WaitingPeer : PeerLink {
    bool ProgramWaits() const override { return true; }
  } peer;
  FillDeviceRecord(320, 480, 2, false);
  TextHost host;
  TTYView view{&host, 320, 480};
  view.SetBannerEnabled(false);
  EnginePtr engine = CreateEngine({.view = &view, .peer = &peer});
  SetProgramText(*engine, "WHILE 1\nWEND");
  StartRun(*engine);
  EXPECT_EQ(RunUntilHostNeeded(*engine, {.slices = 1000}), HostNeed::kPeer);
}

// A slice of compiled commands alone runs on for the commands asked for, and stops at the first command an
// executor must run.
TEST_F(EngineHost, OneSliceCarriesALoopOfPlansOn) {
  SetProgramText(engine(), "FOR I = 1 TO 3000\nNEXT\nPRINT I");
  StartRun(engine());
  int calls = 0;
  while (host.printed.find("3001") == std::string::npos && calls < 1000) {
    RunUntilHostNeeded(engine(), {.slices = 1, .codeStretch = 2048});
    ++calls;
  }
  // 3,001 compiled commands in two calls (RunSlice would take 94), the second stopping at PRINT;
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
