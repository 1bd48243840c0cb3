// The graphics layer: primitives read back through ReadPixel, the regions they report, batching,
// the font table, sprites, and composed screens against golden images.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "dalib/da_image.h"
#include "terminal/device.h"
#include "terminal/tty_view.h"

namespace {

struct RepaintHost : ViewHost {
  std::vector<DaRect> repaints;
  int shots = 0;
  void ScheduleRepaint(const DaRect& r) override { repaints.push_back(r); }
  void ScreenshotTaken(DaBitmap& image) override { shots += image.width == 200 && image.height == 160; }
};

class TtyCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    FillDeviceRecord(200, 160, 2, false);
    view.SetBannerEnabled(false);
    view.Init();
    view.Redraw();  // creates the layer
    host.repaints.clear();
  }
  std::string Rgb(float x, float y) {
    int r, g, b;
    view.ReadPixel(x, y, r, g, b);
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
  }
  DaRect LastRepaint() { return host.repaints.empty() ? DaRect{} : host.repaints.back(); }

  RepaintHost host;
  TTYView view{&host, 200, 160};
};

void ExpectRect(const DaRect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(TtyCanvas, LayerIsBackgroundColouredAtCreation) {
  EXPECT_EQ(view.LayerWidth(), 200);
  EXPECT_EQ(Rgb(0, 0), "0,0,0");
  view.SetBkColor(0, 0, 255);  // BCOLOR clears at once
  EXPECT_EQ(Rgb(199, 159), "0,0,255");
}

TEST_F(TtyCanvas, PrimitivesReadBack) {
  view.SetColor(255, 0, 0, 1);
  view.DrawPoint(10, 10, 4);
  EXPECT_EQ(Rgb(10, 10), "255,0,0");
  view.SetColor(0, 1, 0, 1);
  view.DrawEllipse(50, 50, 90, 90, 0);  // a filled circle
  EXPECT_EQ(Rgb(70, 70), "0,255,0");
  EXPECT_EQ(Rgb(51, 51), "0,0,0");  // outside the disc, inside its box
  view.SetColor(0, 0, 1, 1);
  view.DrawRect(100, 10, 140, 50, 2, 0);  // an outline
  EXPECT_EQ(Rgb(120, 30), "0,0,0");
  EXPECT_EQ(Rgb(100, 30), "0,0,255");
  view.DrawLine(10, 100.5f, 60, 100.5f, 0);  // width 0 draws 1, covering row 100
  EXPECT_EQ(Rgb(30, 100), "0,0,255");
  float xs[3] = {150, 190, 150}, ys[3] = {100, 100, 140};
  view.SetColor(1, 1, 1, 1);
  view.DrawShape(3, xs, ys, 0);
  EXPECT_EQ(Rgb(160, 105), "255,255,255");
  EXPECT_EQ(Rgb(185, 135), "0,0,0");
}

TEST_F(TtyCanvas, ReportedRegions) {
  view.DrawPoint(10, 10, 0);
  ExpectRect(LastRepaint(), 9.75f, 9.75f, 1, 1);
  view.DrawRect(10, 10, 20, 20, 0, 0);
  ExpectRect(LastRepaint(), 10, 10, 10.5f, 10.5f);
  view.DrawRect(10, 10, 20, 20, 2, 0);
  ExpectRect(LastRepaint(), 8, 8, 14.5f, 14.5f);
  view.DrawLine(30, 40, 10, 20, 3);
  ExpectRect(LastRepaint(), 7, 17, 26, 26);
  view.DrawEllipse(40, 40, 20, 30, 0);
  ExpectRect(LastRepaint(), 20, 30, 20, 10);
}

TEST_F(TtyCanvas, RoundedRectangleUsesTheAutomaticRadius) {
  view.SetColor(1, 1, 1, 1);
  view.DrawRect(0, 0, 150, 100, 0, -1);  // radius min(0.2 x 100.5, 18) = 18
  EXPECT_EQ(Rgb(2, 2), "0,0,0");         // the corner is cut
  EXPECT_EQ(Rgb(8, 8), "255,255,255");
  EXPECT_EQ(Rgb(75, 1), "255,255,255");
}

TEST_F(TtyCanvas, PieChartLeavesTheGapBeforeAngleZero) {
  float p[2] = {50, 50}, r[2] = {255, 0}, g[2] = {0, 255}, b[2] = {0, 0};
  view.DrawPieChart(100, 80, 50, 2, p, r, g, b);
  EXPECT_EQ(Rgb(100, 110), "255,0,0");  // first half: clockwise from angle 0, below the centre
  EXPECT_EQ(Rgb(100, 50), "0,255,0");
  ExpectRect(LastRepaint(), 50, 30, 100, 100);
}

TEST_F(TtyCanvas, BadNumbersDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  view.SetColor(1, 1, 1, 1);
  view.DrawLine(0, 0, inf, inf, 1);
  view.DrawEllipse(-1e30f, -1e30f, 1e30f, 1e30f, 0);
  view.DrawRect(nan, 0, 10, 10, 0, 0);
  view.DrawPoint(5, 5, 1e20f);
  view.DrawText("x", nan, 0, -1, -1);
  float xs[2] = {0, nan}, ys[2] = {0, 0};
  view.DrawShape(2, xs, ys, 0);
  EXPECT_TRUE(host.repaints.empty());
  EXPECT_EQ(Rgb(5, 5), "0,0,0");
  view.DrawEllipse(10, 10, 50, 10, 0);  // flat: nothing to fill, the context stays usable
  view.DrawPoint(5, 5, 2);
  EXPECT_EQ(Rgb(5, 5), "255,255,255");
}

TEST_F(TtyCanvas, BatchHoldsRepaintsUntilItEnds) {
  view.BeginBatch();
  view.DrawPoint(1, 1, 1);
  view.DrawPoint(50, 50, 1);
  EXPECT_TRUE(host.repaints.empty());
  EXPECT_EQ(Rgb(1, 1), "255,255,0");  // the pixels are written at once
  view.EndBatch();
  ASSERT_EQ(host.repaints.size(), 2u);
  EXPECT_FLOAT_EQ(host.repaints[0].x, 0.5f);
  EXPECT_FLOAT_EQ(host.repaints[1].x, 49.5f);
}

TEST_F(TtyCanvas, AHugeBatchBecomesOneFullRepaint) {
  view.BeginBatch();
  for (int i = 0; i < 5000; ++i)
    view.DrawPoint(static_cast<float>(i % 200), 5, 1);
  view.EndBatch();
  ASSERT_LT(host.repaints.size(), 1000u);
  ExpectRect(host.repaints[0], 0, 0, 200, 160);
  EXPECT_FALSE(view.Batching());
  size_t shown = host.repaints.size();
  view.EndBatch();  // nothing left to show
  EXPECT_EQ(host.repaints.size(), shown);
}

TEST_F(TtyCanvas, FontTableLookups) {
  EXPECT_TRUE(view.SetDrawTextFont("courier new", 5, 12));
  EXPECT_STREQ(view.DrawTextFace(), "CourierNewPS-BoldItalicMT");
  EXPECT_TRUE(view.SetDrawTextFont("ZAPFINO", 3, 30));
  EXPECT_STREQ(view.DrawTextFace(), "Zapfino");
  EXPECT_FALSE(view.SetDrawTextFont("Comic Sans", 0, 20));
  EXPECT_STREQ(view.DrawTextFace(), "Zapfino");
}

TEST_F(TtyCanvas, TextDrawsRealGlyphs) {
  view.SetColor(1, 1, 1, 1);
  view.DrawText("Ok \xC3\xA9\xE2\x82\xAC", 10, 10, -1, -1);
  int lit = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 80; ++x)
      lit += Rgb(x, y) != "0,0,0";
  EXPECT_GT(lit, 30);
  EXPECT_GT(LastRepaint().width, 20);
}

TEST_F(TtyCanvas, TextInABoxWrapsAndStaysInside) {
  view.SetColor(1, 1, 1, 1);
  view.DrawText("wrapped words fill the narrow box line after line", 10, 10, 70, 150);
  ExpectRect(LastRepaint(), 10, 10, 60, 140);
  int right = 0, below = 0;
  for (int y = 10; y < 160; ++y) {
    for (int x = 70; x < 200; ++x)
      right += Rgb(x, y) != "0,0,0";
  }
  for (int x = 10; x < 70; ++x)
    below += Rgb(x, 60) != "0,0,0" || Rgb(x, 70) != "0,0,0";
  EXPECT_EQ(right, 0);
  EXPECT_GT(below, 0);  // the text went on to later lines
}

TEST_F(TtyCanvas, TextDrawsAsOnAFreshViewWhateverCameBefore) {
  // Texts share one layout per thread: a wrapped box, another font and another scale (another
  // layer) before must leave nothing behind in it. The reference is drawn on a thread of its own,
  // with a layout of its own.
  auto draw = [](TTYView& v) {
    v.SetColor(1, 1, 1, 1);
    v.SetDrawTextFont("Arial", 0, 14);
    v.DrawText("one line \xC3\xA9 long enough to have wrapped", 5, 100, -1, -1);
  };
  RepaintHost otherHost;
  TTYView fresh(&otherHost, 200, 160);
  std::thread([&] {
    fresh.SetBannerEnabled(false);
    fresh.Init();
    fresh.Redraw();
    draw(fresh);
  }).join();
  view.SetDisplayScale(2);
  view.Init();
  view.SetColor(1, 1, 1, 1);
  view.SetDrawTextFont("Courier New", 3, 20);
  view.DrawText("a box of wrapped words", 10, 10, 40, 100);
  view.SetDisplayScale(1);
  view.Init();
  draw(view);
  DaBitmap &a = view.Layer(), &b = fresh.Layer();
  ASSERT_EQ(a.width, b.width);
  int differ = 0, lit = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      DaPixel p = DaBitmapGetPixel(a, x, y), q = DaBitmapGetPixel(b, x, y);
      differ += p.r != q.r || p.g != q.g || p.b != q.b;
      lit += p.r != 0;
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lit, 100);
}

TEST_F(TtyCanvas, SpriteScaledAndTurnedClockwise) {
  // A 10 x 4 sprite: top half red, bottom half blue.
  view.SetColor(255, 0, 0, 1);
  view.DrawRect(0, 0, 9.5f, 1.5f, 0, 0);
  view.SetColor(0, 0, 255, 1);
  view.DrawRect(0, 2, 9.5f, 3.5f, 0, 0);
  DaBitmap sprite;
  float scale = 0;
  ASSERT_TRUE(view.CreateBitmapSubImage(0, 0, 10, 4, sprite, scale));
  EXPECT_EQ(sprite.width, 10);
  view.DrawImage(sprite, scale, 50, 50, 2, 90);  // 20 x 8 about the centre (60, 54)
  EXPECT_EQ(Rgb(62, 54), "255,0,0");             // the top turned to the right
  EXPECT_EQ(Rgb(57, 54), "0,0,255");
  EXPECT_EQ(Rgb(60, 62), Rgb(60, 47));
  ExpectRect(LastRepaint(), 0, 0, 200, 160);
  view.DrawImage(sprite, scale, 100, 100, 1, 0);
  EXPECT_EQ(Rgb(100, 100), "255,0,0");
  EXPECT_EQ(Rgb(109, 103), "0,0,255");
  DaBitmapRelease(sprite);
}

TEST_F(TtyCanvas, RetinaDoublesThePixelsNotThePoints) {
  view.SetDisplayScale(2);
  view.Init();
  view.Redraw();
  EXPECT_EQ(view.LayerWidth(), 400);
  EXPECT_EQ(view.ScreenWidth(), 200);
  view.SetColor(255, 0, 0, 1);
  view.DrawPoint(10, 10, 4);
  EXPECT_EQ(Rgb(10, 10), "255,0,0");
}

TEST_F(TtyCanvas, TheLayerIsMadeOnFirstUseAndAgainAfterRetina) {
  view.SetBkColor(0, 0, 255);  // before anything drew: the layer is made in this colour
  view.SetColor(255, 0, 0, 1);
  view.DrawPoint(10, 10, 4);
  EXPECT_EQ(Rgb(10, 10), "255,0,0");
  EXPECT_EQ(Rgb(100, 100), "0,0,255");
  view.SetDisplayScale(2);
  view.Init();  // RETINA drops the layer: the next drawing makes it again at the new scale
  EXPECT_EQ(view.LayerWidth(), 400);
  view.SetColor(0, 255, 0, 1);
  view.DrawPoint(60, 60, 4);
  EXPECT_EQ(Rgb(60, 60), "0,255,0");
  EXPECT_EQ(Rgb(10, 10), "0,0,255");  // the old drawing went with the old layer
  view.Redraw();                      // the redraw keeps what was drawn
  EXPECT_EQ(Rgb(60, 60), "0,255,0");
}

// Composed screens against golden images: small per-pixel differences are allowed (antialiasing
// is not fixed), and a few pixels may differ more.
void CompareGolden(TTYView& view, const char* name) {
  DaBitmap shot;
  ASSERT_TRUE(view.ComposeScreen(shot));
  std::string path = std::string(getenv("BRINDLE_SOURCE_DIR") ? getenv("BRINDLE_SOURCE_DIR") : ".") +
                     "/tests/terminal/golden/" + name;
  if (getenv("BRINDLE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(DaImageSavePng(shot, path.c_str()));
  }
  DaBitmap golden;
  ASSERT_EQ(DaImageLoad(path.c_str(), golden), DaImageResult::kOk) << path;
  ASSERT_EQ(golden.width, shot.width);
  ASSERT_EQ(golden.height, shot.height);
  int off = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      DaPixel a = DaBitmapGetPixel(shot, x, y), b = DaBitmapGetPixel(golden, x, y);
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      off += d > 48;
    }
  }
  EXPECT_LT(off, shot.width * shot.height / 200) << name;
  DaBitmapRelease(shot);
  DaBitmapRelease(golden);
}

TEST_F(TtyCanvas, GoldenShapesUnderText) {
  view.SetBkColor(0, 0, 80);
  view.SetColor(255, 200, 0, 1);
  view.DrawEllipse(20, 20, 120, 120, 0);
  view.SetColor(0, 200, 255, 1);
  view.DrawLine(0, 150, 200, 60, 6);
  view.DrawRect(130, 10, 190, 50, 3, -1);
  view.SetColor(1, 1, 1, 0.5f);
  view.DrawRect(60, 60, 180, 100, 0, 0);
  view.Print("HELLO, WORLD\n10 PRINT \"\xC3\xA9t\xC3\xA9\"");
  CompareGolden(view, "shapes_text.png");
}

TEST_F(TtyCanvas, GoldenFontsAndPie) {
  view.SetTextColor(255, 255, 255);
  const char* families[] = {"Arial", "Times", "Courier New", "Marker Felt", "Zapfino"};
  float y = 5;
  for (const char* f : families) {
    view.SetDrawTextFont(f, 0, 18);
    view.DrawText(f, 5, y, -1, -1);
    y += 26;
  }
  float p[3] = {20, 30, 50}, r[3] = {255, 0, 0}, g[3] = {0, 255, 0}, b[3] = {0, 0, 255};
  view.DrawPieChart(160, 120, 30, 3, p, r, g, b);
  view.Print("OK");
  CompareGolden(view, "fonts_pie.png");
}

TEST_F(TtyCanvas, RedrawPaintsTheLayerAndServesTheScreenshotButton) {
  view.SetBkColor(0, 0, 255);
  DaBitmap window;
  DaBitmapCreate(window, 200, 160, 0);
  view.TakeScreenshot();
  view.Redraw(window.context);
  EXPECT_EQ(DaBitmapGetPixel(window, 150, 150).b, 255);
  EXPECT_EQ(host.shots, 1);
  view.Redraw(window.context);
  EXPECT_EQ(host.shots, 1);  // one press, one picture
  DaBitmapRelease(window);
}

TEST_F(TtyCanvas, ScreenshotIsAPngAnyDecoderReads) {
  view.SetColor(255, 0, 0, 1);
  view.DrawRect(0, 0, 9.5f, 9.5f, 0, 0);  // top-left corner red
  std::string path = testing::TempDir() + "shot.png";
  ASSERT_TRUE(view.SaveScreenshot(path.c_str()));
  std::string script = std::string(getenv("BRINDLE_SOURCE_DIR") ? getenv("BRINDLE_SOURCE_DIR") : ".") +
                       "/tests/terminal/png_check.py";
  // Independent decoder: width, height and the colours of the top-left and bottom-right pixels.
  std::string command = "python3 " + script + " " + path + " 200 160 0,0=255,0,0 199,159=0,0,0";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
