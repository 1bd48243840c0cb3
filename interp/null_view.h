#pragma once
// A view that shows nothing and reads nothing: the engine's stand-in until a host sets a real one,
// and a base for test views that override only what they observe.

#include "interp/view.h"

class NullView : public View {
 public:
  void Print(std::string_view) override {}
  void ClearTTY() override {}
  int MaxLines() const override { return 0; }
  void SetNeedsDisplay() override {}
  void Input(bool) override {}
  void Input2() override {}
  bool IsInputing() const override { return false; }
  const char* GetInput() const override { return ""; }
  void AbortInput(bool) override {}
  int InputLine() const override { return -1; }
  void ClearGfx() override {}
  void SetTextColor(float, float, float) override {}
  void SetBkColor(float, float, float) override {}
  void SetColor(float, float, float, float) override {}
  Rgba TextColor() const override { return {}; }
  Rgba BackColor() const override { return {}; }
  Rgba DrawColor() const override { return {}; }
  void ResetTouches() override {}
  void LockOrientation() override {}
  void UnlockOrientation() override {}
  double ScreenWidth() const override { return 768; }
  double ScreenHeight() const override { return 1024; }
  bool IsLandscape() const override { return false; }
};
