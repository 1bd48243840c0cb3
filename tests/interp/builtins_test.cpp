/*
 * Tests system variables and functions by evaluating expressions through the fixture and comparing
 * their printed text. Stub devices supply a face and a connection, and the view and touch state
 * are set directly. Colour components from 0 to 1 read as 0 to 255.
 */
#include "interp/builtins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "eval_fixture.h"

namespace {

// Reports a face only while started, at 0.25 and 0.5, so FaceX plus FaceY adds 0.75.
class SeenFace : public FaceRecognizer {
 public:
  bool running = false;
  bool HasProperCameraDevice() const override { return true; }
  void Start() override { running = true; }
  void Stop() override { running = false; }
  bool IsFaceRecognized() const override { return running; }
  double FaceX() const override { return 0.25; }
  double FaceY() const override { return 0.5; }
};

class Connected : public PeerLink {
 public:
  bool IsConnected() const override { return true; }
};

}  // namespace

TEST(SystemVariables, ReadTheViewAndTheDevices) {
  EvalFixture f;
  SeenFace face;
  Connected peer;
  f.interp.face = &face;
  f.interp.peer = &peer;
  // Scaled to 255: 1 reads 255, 0.5 reads 128, and 0.2 reads 51.
  f.view.draw = {1, 0.5f, 0, 0.2f};
  f.view.back = {0.1f, 0.2f, 0.3f, 1};
  f.view.text = {0, 1, 0.999f, 1};
  f.interp.touchCount = 2;
  f.interp.touchX1 = 10, f.interp.touchY1 = 20, f.interp.touchX2 = 30, f.interp.touchY2 = 40;
  f.interp.gfx.readPixelG = 77;
  struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"ColorR * 1000000 + ColorG * 1000 + ColorB", "255128000"},
      {"ColorA", "51"},
      {"BColorR * 1000000 + BColorG * 1000 + BColorB",
       "26051076"},  // 0.3 of 255 is 76.49999 in single precision,
      {"TColorR * 1000000 + TColorG * 1000 + TColorB", "255255"},
      {"Touch * 10000 + TouchX * 100 + TouchY", "21020"},
      {"TouchX1 = TouchX AND TouchY1 = TouchY", "1"},
      {"TouchX2 * 100 + TouchY2", "3040"},
      {"ScreenWidth + ScreenHeight / 10000", "768.102417"},
      {"ReadPixelG", "77"},
      {"CanRecognizeFace * 10 + IsFaceOnScreen", "10"},
      {"IsWifiConnected", "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.Eval(c.expression), c.shown) << c.expression;
  EXPECT_EQ(f.Run("FACERECOGNIZER ON"), "");
  // 1 + 0.25 + 0.5 gives 1.75, shown with six decimals.
  EXPECT_EQ(f.Eval("IsFaceOnScreen + FaceX + FaceY"), "1.750000");
  EXPECT_EQ(f.Run("FACERECOGNIZER 0"), "");
  EXPECT_FALSE(face.running);
  f.interp.view = nullptr;  // no view: its readings are 0
  EXPECT_EQ(f.Eval("ColorR + ScreenWidth + IsLandscape"), "0");
}

TEST(Functions, SinglePrecisionAndRandomRange) {
  EvalFixture f;
  f.LoadExpression("SIN(1)");
  Value v;
  Evaluate(f.interp, v);
  // Exact equality holds only if SIN is computed in single precision and widened to double.
  EXPECT_EQ(v.number, static_cast<double>(sinf(1.0f)));
  // A fixed seed makes the 10000 draws repeatable; each must stay within [0, 0.999).
  srand(1);
  for (int i = 0; i < 10000; ++i) {
    f.LoadExpression("RND");
    Evaluate(f.interp, v);
    ASSERT_GE(v.number, 0);
    ASSERT_LT(v.number, 0.999);
  }
}
