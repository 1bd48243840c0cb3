// Lines typed at the console: numbered lines within the program's bounds, and statements that
// wait as they would in a running program.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eval_fixture.h"
#include "interp/engine.h"
#include "interp/parser.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"

namespace {

// A peer picker the test answers: Open shows it, Connect and Cancel close it with their event.
class PickedPeer : public PeerLink {
 public:
  bool IsConnected() const override { return connected; }
  void Open() override { picking = needsEngine_ = true; }
  void Close() override { picking = connected = false; }
  bool IsPickerVisible() const override { return picking; }
  void AgeEvents() override { needsEngine_ = picking || connectEvent || cancelEvent; }
  bool ConsumeConnectEvent() override { return std::exchange(connectEvent, false); }
  bool ConsumeCancelEvent() override { return std::exchange(cancelEvent, false); }
  void Connect() { picking = false, connected = connectEvent = true; }
  void Cancel() { picking = false, cancelEvent = true; }
  bool TakeMessage(std::string& text) override {
    if (messages.empty()) return false;
    text = messages.front();
    messages.erase(messages.begin());
    return true;
  }
  bool picking = false, connected = false, connectEvent = false, cancelEvent = false;
  std::vector<std::string> messages;
};

struct Console : ::testing::Test {
  Interpreter interp;
  RecordingView view;
  Console() {
    interp.view = &view;
    InitInterpreter(interp);
  }
  // Types a line at the console; what it printed past its own echo.
  std::string Type(const std::string& line) {
    view.printed.clear();
    ImmediateLine(interp, line);
    return view.printed.substr(std::min(view.printed.size(), line.size() + 1));
  }
  // What the engine waits for once the host has done its part: its budget runs out while the
  // link has news.
  HostNeed Settle() {
    HostNeed need;
    for (int i = 0; (need = RunUntilHostNeeded(interp, {.slices = 10})) == HostNeed::kBudget && i < 100;
         ++i) {
    }
    return need;
  }
  int64_t CountedTokens() {
    int64_t tokens = 0;
    for (const Command& command : interp.commands)
      tokens += command.tokens.Count();
    return tokens;
  }
};

constexpr const char* kRefused =
    "The program is too large: a program holds at most 1000000 lines and 4000000 tokens\n"
    "ERROR: Invalid Argument\n";

}  // namespace

// A line that would take the program past its tokens is refused whole; replacing and deleting
// lines give their tokens back.
TEST_F(Console, NumberedLinesStayWithinTheTokenBound) {
  ParseTextToCommands(interp, "10 A=1\n20 B=2");
  // Pretend the rest of a large program is there: room for four more tokens.
  const int64_t others = kMaxProgramTokens - CountedTokens() - 4;
  interp.programTokens += others;
  struct Case {
    const char* line;
    const char* printed;
    const char* program;
  } cases[] = {
      {"30 C=3", "", "10 A=1\n20 B=2\n30 C=3\n"},  // exactly at the bound
      {"40 D", kRefused, "10 A=1\n20 B=2\n30 C=3\n"},
      {"30 C=4", "", "10 A=1\n20 B=2\n30 C=4\n"},  // as many tokens as the line it replaces
      {"30 C=4+4", kRefused, "10 A=1\n20 B=2\n30 C=4\n"},
      {"30", "", "10 A=1\n20 B=2\n"},
      {"40 D", "", "10 A=1\n20 B=2\n40 D\n"},
      {"20 B=2+2", "", "10 A=1\n20 B=2+2\n40 D\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Type(c.line), c.printed) << c.line;
    EXPECT_EQ(CommandsToText(interp), c.program) << c.line;
    EXPECT_EQ(interp.programTokens, others + CountedTokens()) << c.line;
  }
}

// 1,000,000 lines is the most a program holds, from a file or typed: the empty command after the
// last line break is no line, unless a line without a number goes in after it.
TEST_F(Console, NumberedLinesStayWithinTheLineBound) {
  std::string blank(kMaxProgramLines - 2, '\n');
  ASSERT_TRUE(ParseTextToCommands(interp, blank + "10 PRINT 1\n30 PRINT 3\n"));
  EXPECT_EQ(Type("20 PRINT 2"), kRefused);
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines + 1);
  EXPECT_EQ(Type("10 PRINT 11"), "");
  EXPECT_EQ(interp.commands[kMaxProgramLines - 2].text, "10 PRINT 11");
  EXPECT_EQ(Type("30"), "");
  EXPECT_EQ(Type("20 PRINT 2"), "");
  EXPECT_EQ(interp.commands[kMaxProgramLines - 1].text, "20 PRINT 2");
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines + 1);

  ASSERT_TRUE(ParseTextToCommands(interp, blank.substr(1) + "PRINT 1\n"));
  EXPECT_EQ(Type("5 CLS"), "");  // after the empty command, which becomes a line
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines);
  EXPECT_EQ(interp.commands.Back().text, "5 CLS");
  EXPECT_EQ(Type("6 CLS"), kRefused);
  EXPECT_EQ(interp.commands.Count(), kMaxProgramLines);
}

// OPEN "wifi" typed at the console waits for the picker as a program's does: no OK and no prompt
// until the picker connects or is cancelled, and the host is told to wait for the peer meanwhile.
TEST_F(Console, OpenWifiWaitsForThePicker) {
  PickedPeer peer;
  interp.peer = &peer;
  for (bool connect : {true, false}) {
    EXPECT_EQ(Type("OPEN \"wifi\" AS #1"), "") << connect;
    EXPECT_TRUE(peer.picking);
    EXPECT_TRUE(EngineBusy(interp));
    EXPECT_TRUE(IsWaitingForPeer(interp));
    EXPECT_EQ(Settle(), HostNeed::kPeer);
    EXPECT_EQ(Settle(), HostNeed::kPeer);
    EXPECT_EQ(view.printed, "OPEN \"wifi\" AS #1\n");
    connect ? peer.Connect() : peer.Cancel();
    EXPECT_EQ(Settle(), HostNeed::kEnded);
    EXPECT_EQ(view.printed, "OPEN \"wifi\" AS #1\nOK\n");
    EXPECT_FALSE(EngineBusy(interp));
    EXPECT_FALSE(IsWaitingForPeer(interp));
    EXPECT_EQ(Type("PRINT IsWifiConnected"), connect ? "1\nOK\n" : "0\nOK\n");
    EXPECT_EQ(Type("CLOSE #1"), "OK\n");
  }
  // Only the link's OPEN waits: another file's does not, even with a picker left up.
  peer.picking = true;
  EXPECT_EQ(Type("OPEN \"nothing\" FOR INPUT AS #2"), "OK\n");
  EXPECT_FALSE(EngineBusy(interp));
  // A link with no picker (none configured) goes on at once, as in a program.
  interp.peer->Close();
  PeerLink none;
  interp.peer = &none;
  EXPECT_EQ(Type("OPEN \"wifi\" AS #1"), "OK\n");
  EXPECT_FALSE(EngineBusy(interp));
}

// INPUT # from the link typed at the console waits for a message as a program's does (an INPUT
// prints no OK); a link that goes down ends the wait with an empty value, and a break ends it
// with nothing read.
TEST_F(Console, InputFromTheLinkWaitsForAMessage) {
  PickedPeer peer;
  interp.peer = &peer;
  Type("OPEN \"wifi\" AS #1");
  peer.Connect();
  ASSERT_EQ(Settle(), HostNeed::kEnded);
  EXPECT_EQ(Type("INPUT #1, A$"), "");
  EXPECT_TRUE(EngineBusy(interp));
  EXPECT_TRUE(IsConsoleLineWaiting(interp));
  EXPECT_EQ(Settle(), HostNeed::kPeer);
  peer.messages.push_back("hello");
  EXPECT_EQ(Settle(), HostNeed::kEnded);
  EXPECT_EQ(view.printed, "INPUT #1, A$\n");
  EXPECT_EQ(Type("PRINT A$"), "hello\nOK\n");
  peer.messages.push_back("there");  // already waiting: read at once
  EXPECT_EQ(Type("INPUT #1, A$"), "");
  EXPECT_FALSE(EngineBusy(interp));
  EXPECT_EQ(Type("PRINT A$"), "there\nOK\n");

  EXPECT_EQ(Type("INPUT #1, N"), "");
  EXPECT_EQ(Settle(), HostNeed::kPeer);
  BreakRun(interp);
  EXPECT_FALSE(EngineBusy(interp));
  EXPECT_EQ(Type("PRINT N"), "0\nOK\n");

  EXPECT_EQ(Type("INPUT #1, A$"), "");
  peer.connected = false;
  EXPECT_EQ(Settle(), HostNeed::kEnded);
  EXPECT_EQ(Type("PRINT LEN(A$)"), "0\nOK\n");
}

// A program broken while it waited for the picker leaves its wait behind, but the console's
// next lines are not held by it.
TEST_F(Console, ABrokenProgramsPeerWaitDoesNotHoldTheConsole) {
  PickedPeer peer;
  interp.peer = &peer;
  ParseTextToCommands(interp, "OPEN \"wifi\" AS #1\nPRINT \"after\"");
  StartRun(interp);
  EXPECT_EQ(Settle(), HostNeed::kPeer);
  BreakRun(interp);
  EXPECT_FALSE(EngineBusy(interp));
  EXPECT_FALSE(IsWaitingForPeer(interp));
  EXPECT_EQ(Type("PRINT 2"), "2\nOK\n");
  EXPECT_FALSE(EngineBusy(interp));
}

// Run again (from the editor, without a line typed), a program broken while it waited for the
// picker starts afresh: the old wait, whose link the new run closed, holds nothing up.
TEST_F(Console, ARunAfterABrokenPeerWaitStartsAfresh) {
  PickedPeer peer;
  interp.peer = &peer;
  ParseTextToCommands(interp, "PRINT \"start\"\nOPEN \"wifi\" AS #1\nPRINT \"after\"");
  StartRun(interp);
  EXPECT_EQ(Settle(), HostNeed::kPeer);
  BreakRun(interp);
  view.printed.clear();
  StartRun(interp);
  EXPECT_EQ(Settle(), HostNeed::kPeer);
  EXPECT_EQ(view.printed, "start\n");
  peer.Cancel();
  EXPECT_EQ(Settle(), HostNeed::kEnded);
  EXPECT_EQ(view.printed, "start\nafter\nOK\n");
}

// SLEEP typed at the console waits its time, as in a program, before its OK and the next prompt.
TEST_F(Console, SleepWaitsItsTime) {
  EXPECT_EQ(Type("SLEEP 100"), "");
  EXPECT_TRUE(EngineBusy(interp));
  EXPECT_TRUE(IsConsoleLineWaiting(interp));
  EXPECT_EQ(RunUntilHostNeeded(interp, {}), HostNeed::kSleep);
  EXPECT_GT(SleepUntil(interp), Now() + 90);
  EXPECT_EQ(view.printed, "SLEEP 100\n");
  interp.sleepUntil = Now() - 0.001;  // its time has come
  EXPECT_EQ(RunUntilHostNeeded(interp, {}), HostNeed::kEnded);
  EXPECT_EQ(view.printed, "SLEEP 100\nOK\n");
  EXPECT_FALSE(EngineBusy(interp));
  EXPECT_EQ(Type("SLEEP 0"), "OK\n");
  EXPECT_EQ(Type("SLEEP -1"), "ERROR: Types Mismatch\nOK\n");
  EXPECT_FALSE(EngineBusy(interp));

  // A program broken in its SLEEP does not hold the console.
  ParseTextToCommands(interp, "SLEEP 100\nPRINT 1");
  StartRun(interp);
  EXPECT_EQ(Settle(), HostNeed::kSleep);
  BreakRun(interp);
  EXPECT_FALSE(EngineBusy(interp));
  EXPECT_EQ(Type("PRINT 2"), "2\nOK\n");
  EXPECT_FALSE(EngineBusy(interp));
}

// A break ends a console line's wait: the host opens its prompt as after any break, the line owes
// no OK any more, and a prompt closed unanswered does not bring the wait back.
TEST(ConsoleHost, ABreakEndsALinesWait) {
  struct TextHost : ViewHost {
    std::string printed;
    void Printed(std::string_view t) override { printed.append(t); }
  } host;
  FillDeviceRecord(320, 480, 2, false);
  TTYView view{&host, 320, 480};
  view.SetBannerEnabled(false);
  view.Init();
  EnginePtr engine = CreateEngine({.view = &view});
  view.Input(false);
  CommitLine(*engine, "SLEEP 100");
  EXPECT_TRUE(IsConsoleLineWaiting(*engine));
  EXPECT_EQ(RunUntilHostNeeded(*engine, {}), HostNeed::kSleep);
  TouchPoint tap{1, 10, 10};
  view.TouchesBegan(&tap, 1);  // a tap opens no prompt while the line waits, as in a run
  view.OnTouchUp(&tap, 1);
  EXPECT_FALSE(view.IsInputing());
  EXPECT_TRUE(IsConsoleLineWaiting(*engine));
  BreakRun(*engine);
  EXPECT_FALSE(IsConsoleLineWaiting(*engine));  // over with the break, whatever the host does next
  EXPECT_EQ(SleepUntil(*engine), 0);
  view.Input(false);  // the host's prompt after a break
  EXPECT_FALSE(EngineBusy(*engine));
  view.AbortInput(false);  // the prompt closed unanswered (the window's other tab)
  EXPECT_FALSE(EngineBusy(*engine));
  EXPECT_EQ(host.printed, "SLEEP 100\n\nBREAK\n");
  view.Input(false);
  CommitLine(*engine, "PRINT 1");
  EXPECT_EQ(host.printed, "SLEEP 100\n\nBREAK\nPRINT 1\n1\nOK\n");
}
