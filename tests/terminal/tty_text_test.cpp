// The terminal model: printing, wrapping, scrolling, clearing, the input line and touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/device.h"
#include "terminal/tty_view.h"

namespace {

struct RecordingHost : ViewHost {
  std::vector<DaRect> repaints;
  std::string printed, clipboard;
  int opened = 0, closed = 0;
  void ScheduleRepaint(const DaRect& r) override { repaints.push_back(r); }
  void Printed(std::string_view t) override { printed.append(t); }
  void SetClipboardText(const std::string& t) override { clipboard = t; }
  void OpenInputField(const DaRect&, std::string_view, bool) override { ++opened; }
  void CloseInputField() override { ++closed; }
};

// Records what the view reports to its listener.
struct RecordingListener : ViewListener {
  bool runs = false, takesTouches = false;
  std::vector<std::string> committed;
  int abandoned = 0;
  int touches[5] = {};
  void LineCommitted(std::string_view line) override { committed.emplace_back(line); }
  void InputAbandoned() override { ++abandoned; }
  void TouchesChanged(int count, int x1, int y1, int x2, int y2) override {
    int now[5] = {count, x1, y1, x2, y2};
    std::copy(now, now + 5, touches);
  }
  bool ProgramRuns() const override { return runs; }
  bool ProgramTakesTouches() const override { return takesTouches; }
};

class TtyText : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDeviceRecord(320, 480, 2, false);
    view.SetListener(&listener);
    view.SetBannerEnabled(false);
    view.Init();
    view.ClearTTY();
  }
  float Avail() const { return 320 - 2 * 4; }
  float Width(const std::string& s) {
    TextFont f;
    f.Set(*FindFontFamily("American Typewriter"), "AmericanTypewriter", 14);
    return f.Width(s);
  }
  void PrintLines(int n) {
    for (int i = 0; i < n; ++i)
      view.Print("line " + std::to_string(i) + "\n");
  }

  RecordingHost host;
  RecordingListener listener;
  TTYView view{&host, 320, 480};
};

TEST_F(TtyText, PrintSplitsLinesAndEchoesToHost) {
  view.Print("A\nB");
  ASSERT_EQ(view.LineCount(), 2);
  EXPECT_STREQ(view.Line(0), "A");
  EXPECT_STREQ(view.Line(1), "B");
  EXPECT_EQ(host.printed, "A\nB");
  view.CopyToClipboard(false);
  EXPECT_EQ(host.clipboard, "A\nB");
}

TEST_F(TtyText, LayoutFollowsTheFont) {
  EXPECT_GT(view.LineHeight(), 10);
  EXPECT_EQ(view.MaxLines(), 480 / view.LineHeight());
}

TEST_F(TtyText, ScrollsAtMaxLines) {
  PrintLines(view.MaxLines() - 1);
  EXPECT_EQ(view.LineCount(), view.MaxLines());
  view.Print("\n");
  EXPECT_EQ(view.LineCount(), view.MaxLines());
  EXPECT_STREQ(view.Line(0), "line 1");
}

TEST_F(TtyText, LongScrollingKeepsTheLastLinesInOrder) {
  PrintLines(1000);
  view.Print("tail");
  ASSERT_EQ(view.LineCount(), view.MaxLines());
  int last = view.MaxLines() - 1;
  EXPECT_STREQ(view.Line(last), "tail");
  EXPECT_EQ(std::string(view.Line(last - 1)), "line 999");
  EXPECT_EQ(std::string(view.Line(0)), "line " + std::to_string(1000 - last));
  view.Input(false);
  view.UpKey();
  EXPECT_EQ(view.FieldText(), "line 999");
}

TEST_F(TtyText, WrapsWhereTheMeasuredWidthReachesTheEdge) {
  std::string word(200, 'W');
  view.Print(word);
  ASSERT_GT(view.LineCount(), 1);
  for (int i = 0; i + 1 < view.LineCount(); ++i) {
    std::string line = view.Line(i);
    EXPECT_GE(Width(line), Avail()) << i;
    EXPECT_LT(Width(line.substr(0, line.size() - 1)), Avail()) << i;
  }
  std::string joined;
  for (int i = 0; i < view.LineCount(); ++i)
    joined += view.Line(i);
  EXPECT_EQ(joined, word);
}

TEST_F(TtyText, WrappingNeverSplitsACharacter) {
  std::string text;
  for (int i = 0; i < 120; ++i)
    text += "\xC3\xA9\xE2\x82\xAC";  // é€
  view.Print(text.substr(0, 6));     // ends inside a character: the rest follows in the next call
  view.Print(text.substr(6));
  std::string joined;
  for (int i = 0; i < view.LineCount(); ++i) {
    std::string line = view.Line(i);
    ASSERT_FALSE(line.empty());
    EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << "line " << i << " starts mid-character";
    EXPECT_GT(Width(line), 0) << i;
    joined += line;
  }
  EXPECT_EQ(joined, text);
  EXPECT_GT(view.LineCount(), 2);
}

TEST_F(TtyText, ALineHoldsAtMost254Bytes) {
  TTYView wide(&host, 100000, 480);
  wide.Print(std::string(600, 'i'));
  ASSERT_EQ(wide.LineCount(), 3);
  EXPECT_EQ(std::string(wide.Line(0)).size(), 254u);
  EXPECT_EQ(std::string(wide.Line(2)).size(), 600u - 2 * 254);
}

TEST_F(TtyText, ClearLeavesOneEmptyLineAndClosesTheField) {
  view.Print("x\ny\n");
  view.Input(false);
  view.ClearTTY();
  EXPECT_EQ(view.LineCount(), 1);
  EXPECT_STREQ(view.Line(0), "");
  EXPECT_EQ(view.InputLine(), -1);
  EXPECT_FALSE(view.IsInputing());
}

TEST_F(TtyText, OrientationChangeTrimsBelowMaxLines) {
  PrintLines(view.MaxLines() - 1);
  view.DidChangeOrientation(480, 320);
  EXPECT_LT(view.LineCount(), view.MaxLines());
  EXPECT_EQ(view.MaxLines(), 320 / view.LineHeight());
}

TEST_F(TtyText, UpAndDownMoveTheEditedLine) {
  view.Print("a\nb\nc\nd\ne");
  view.Input(false);
  EXPECT_EQ(view.InputLine(), -1);
  view.UpKey();
  EXPECT_EQ(view.InputLine(), 3);
  EXPECT_TRUE(view.IsInputing());
  EXPECT_EQ(view.FieldText(), "d");
  view.SetFieldText("D");
  view.DownKey();  // 4 is the last line: back to a fresh field
  EXPECT_EQ(view.InputLine(), -1);
  EXPECT_TRUE(view.IsInputing());
  EXPECT_STREQ(view.Line(3), "D");  // leaving an edited line keeps its text
}

TEST_F(TtyText, AReplyGoesOnThePromptLineUnlessItIsLong) {
  view.Print("Name? ");
  view.Input(false);
  EXPECT_EQ(view.LineCount(), 1);
  EXPECT_FLOAT_EQ(view.FieldFrame().x, 4 + Width("Name? ") + 14);  // after the cursor box
  view.ClearTTY();
  view.Print(std::string(31, 'a'));  // longer than 30 bytes: the field opens on a new line
  view.Input(false);
  EXPECT_EQ(view.LineCount(), 2);
  EXPECT_FLOAT_EQ(view.FieldFrame().x, 4 + 14);
  EXPECT_FLOAT_EQ(view.FieldFrame().y, static_cast<float>(view.LineHeight() + 4));
  EXPECT_STREQ(view.Line(1), "");
}

TEST_F(TtyText, CommittedTextIsCutAtAWholeCharacter) {
  view.Input(false);
  std::string typed(253, 'x');
  view.SetFieldText(typed + "\xC3\xA9zz");
  view.AbortInput(true);
  EXPECT_FALSE(view.IsInputing());
  EXPECT_EQ(std::string(view.GetInput()), typed);
  ASSERT_EQ(listener.committed.size(), 1u);  // reported, cut the same way
  EXPECT_EQ(listener.committed[0], typed);
  EXPECT_EQ(listener.abandoned, 0);
  view.Input(false);
  view.Tap(10, 4 + view.LineHeight() * 20.0f);  // a tap below the text leaves the field
  EXPECT_EQ(listener.abandoned, 1);
  EXPECT_EQ(listener.committed.size(), 1u);
}

TEST_F(TtyText, TapsOpenAndMoveTheField) {
  view.Print("one\ntwo\nthree");
  view.Tap(10, 10);
  EXPECT_TRUE(view.IsInputing());
  EXPECT_EQ(view.InputLine(), -1);
  view.Tap(10, 4 + view.LineHeight() * 1.5f);
  EXPECT_EQ(view.InputLine(), 1);
  EXPECT_EQ(view.FieldText(), "two");
  view.Tap(10, 4 + view.LineHeight() * 20.0f);
  EXPECT_FALSE(view.IsInputing());
}

TEST_F(TtyText, TouchesAreReportedInTruncatedPoints) {
  view.SetDisplayScale(2);  // touches stay in points under RETINA
  auto touches = [&] { return std::vector<int>(listener.touches, listener.touches + 5); };
  TouchPoint a{1, 100.7f, 50.2f}, b{2, 30, 40}, c{3, 5, 5};
  view.OnTouchDown(&a, 1);
  EXPECT_EQ(touches(), (std::vector<int>{1, 100, 50, 0, 0}));
  view.OnTouchDown(&b, 1);
  view.OnTouchDown(&c, 1);  // a third finger changes nothing
  EXPECT_EQ(touches(), (std::vector<int>{2, 100, 50, 30, 40}));
  view.OnTouchUp(&a, 1);
  EXPECT_EQ(touches(), (std::vector<int>{1, 30, 40, 0, 0}));  // the finger that stayed
  view.OnTouchUp(&b, 1);
  EXPECT_EQ(touches()[0], 0);
  view.Input(false);
  view.OnTouchDown(&a, 1);  // an open field swallows touches
  EXPECT_EQ(touches()[0], 0);
  view.AbortInput(false);
  view.OnTouchDown(&a, 1);
  EXPECT_EQ(touches()[0], 1);
}

TEST_F(TtyText, ATouchGoesToTheProgramOrToTheInputLine) {
  TouchPoint a{1, 10, 10};
  view.TouchesBegan(&a, 1);  // nothing runs: a tap opens the field
  EXPECT_TRUE(view.IsInputing());
  EXPECT_EQ(listener.touches[0], 0);
  view.AbortInput(false);
  listener.takesTouches = true;  // a run or a PAUSE takes the finger
  view.TouchesBegan(&a, 1);
  EXPECT_FALSE(view.IsInputing());
  EXPECT_EQ(listener.touches[0], 1);
}

// A view that lays out its prints only when the fonts are ready or someone looks must end up with
// the same lines, field and echoed text as one that lays them out at once. The fonts never report
// ready here (no warm-up), so everything waits until the view is looked at.
TEST(TtyDeferred, EndsLikeAnEagerView) {
  std::string accents;
  for (int i = 0; i < 200; ++i)
    accents += "\xC3\xA9\xE2\x82\xAC";  // wraps, and a split print ends inside a character
  std::string many;
  for (int i = 0; i < 3000; ++i)
    many += "row " + std::to_string(i) + "\n";  // beyond the deferred bytes' bound: laid out on the way
  // Far more text than is kept back, printed the way PRINT prints: dropped on the way. Lines of
  // 16 bytes: 16384 of them fill the kept bytes exactly, so the next one is printed right after
  // text was dropped, with little left to scroll the screen.
  auto with = [](int lines, std::vector<std::string> before, std::vector<std::string> after) {
    for (int i = 0; i < lines; ++i) {
      char number[16];
      snprintf(number, sizeof number, "%010d", i);
      before.insert(before.end(), {"line ", number, "\n"});
    }
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  std::vector<std::string> longLine(40, std::string(10000, 'w'));  // no line break to cut at
  struct Case {
    const char* name;
    std::vector<std::string> prints;  // "<clear>" clears the terminal, "<input>" answers a field
  } cases[] = {
      {"flood", with(30000, {"first\n", "open"}, {"tail"})},
      {"text dropped just before the end", with(16385, {}, {"tail"})},
      {"field in a flood", with(30000, with(20000, {}, {"Name? ", "<input>"}), {"end"})},
      {"flood after a wrapped line", with(16385, {accents}, {accents.substr(0, 3)})},
      {"NUL bytes between prints", with(16385, {"ab", std::string("c\0d", 3), "ef\n", "g"}, {"h\0", "ij"})},
      {"endless line", longLine},
      {"split character", {accents.substr(0, 6), accents.substr(6), "\nend"}},
      {"scrolling", {many, "tail"}},
      {"clear between", {"gone\n", "<clear>", "kept\n", "prompt? ", "<input>"}},
      {"prompt and answer", {"Name? ", "<input>", "Ann\n", "Hello Ann\n", "Age? ", "<input>"}},
      {"long line before a field", {std::string(40, 'a'), "<input>", "x\n"}},
      {"field after wrapped text", {accents, "<input>"}},
  };
  FillDeviceRecord(320, 480, 2, false);
  for (const Case& c : cases) {
    RecordingHost eagerHost, deferredHost;
    TTYView eager(&eagerHost, 320, 480), deferred(&deferredHost, 320, 480);
    deferred.DeferLayout();
    for (TTYView* view : {&eager, &deferred}) {
      view->SetBannerEnabled(false);
      view->Init();
      for (const std::string& text : c.prints) {
        if (text == "<clear>") {
          view->ClearTTY();
        } else if (text == "<input>") {
          view->Input(false);
          EXPECT_EQ(view->InputLine(), -1) << c.name;
          view->SetFieldText("typed");
          view->AbortInput(true);
        } else {
          view->Print(text);
        }
      }
    }
    EXPECT_EQ(deferredHost.printed, eagerHost.printed) << c.name;
    EXPECT_EQ(deferredHost.opened, eagerHost.opened) << c.name;
    EXPECT_STREQ(deferred.GetInput(), eager.GetInput()) << c.name;
    EXPECT_EQ(deferred.TerminalText(), eager.TerminalText()) << c.name;
    EXPECT_EQ(deferred.MaxLines(), eager.MaxLines()) << c.name;
    EXPECT_EQ(deferred.LineHeight(), eager.LineHeight()) << c.name;
    EXPECT_FLOAT_EQ(deferred.FieldFrame().x, eager.FieldFrame().x) << c.name;
    EXPECT_FLOAT_EQ(deferred.FieldFrame().y, eager.FieldFrame().y) << c.name;
  }
}

TEST(TtyColors, NormalisedOnTheZeroTo255Scale) {
  struct Case {
    float in, out;
  } cases[] = {{255, 1}, {1, 1}, {0.5f, 0.5f}, {2, 2 / 255.0f}, {128, 128 / 255.0f}, {-3, 0}, {1000, 1}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(NormalizeColor(c.in), c.out) << c.in;
  EXPECT_EQ(NormalizeColor(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
