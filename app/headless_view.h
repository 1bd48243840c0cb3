#pragma once
// A stand-in output view for the command line while no terminal view exists: terminal text goes
// straight to a stream, and the input line is a field that the host fills from stdin.

#include <cstdio>
#include <string_view>

#include "interp/view.h"

struct Interpreter;

class HeadlessView final : public View {
 public:
  HeadlessView(Interpreter& interp, FILE* out, double width, double height)
      : interp_(interp), out_(out), width_(width), height_(height) {}

  // Return pressed with this text in the open field.
  void Commit(std::string_view text);

  void Print(std::string_view text) override { fwrite(text.data(), 1, text.size(), out_); }
  void ClearTTY() override { AbortInput(false); }
  int MaxLines() const override { return 0; }
  void SetNeedsDisplay() override {}

  void Input(bool numeric) override;
  void Input2() override { Input(false); }
  bool IsInputing() const override { return isInputing_; }
  const char* GetInput() const override { return input_; }
  void AbortInput(bool commit) override;
  int InputLine() const override { return -1; }

  void ClearGfx() override {}
  void SetTextColor(float r, float g, float b) override { text_ = {r, g, b, 1}; }
  void SetBkColor(float r, float g, float b) override { back_ = {r, g, b, 1}; }
  void SetColor(float r, float g, float b, float a) override { draw_ = {r, g, b, a}; }
  Rgba TextColor() const override { return text_; }
  Rgba BackColor() const override { return back_; }
  Rgba DrawColor() const override { return draw_; }

  void ResetTouches() override {}
  void LockOrientation() override {}
  void UnlockOrientation() override {}
  double ScreenWidth() const override { return width_; }
  double ScreenHeight() const override { return height_; }
  bool IsLandscape() const override { return width_ > height_; }

 private:
  Interpreter& interp_;
  FILE* out_;
  double width_, height_;
  bool isInputing_ = false;
  char field_[255] = {};
  char input_[255] = {};
  Rgba text_{1, 1, 1, 1}, back_{0, 0, 0, 1}, draw_{1, 1, 1, 1};
};
