#pragma once
// View: everything an executor asks of the output view (terminal text, input line, graphics
// layer, colours, touches, screen metrics). The terminal library's TTYView is the implementation;
// the interpreter never reaches past this interface.

#include <string_view>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

class View {
 public:
  virtual ~View() = default;

  // Terminal text
  virtual void Print(std::string_view text) = 0;
  virtual void ClearTTY() = 0;
  virtual int MaxLines() const = 0;
  virtual void SetNeedsDisplay() = 0;

  // Input line
  virtual void Input(bool numeric) = 0;  // open a fresh input field after the text
  virtual void Input2() = 0;             // open a field over the line being edited
  virtual bool IsInputing() const = 0;
  virtual const char* GetInput() const = 0;  // the last committed text
  virtual void AbortInput(bool commit) = 0;
  virtual int InputLine() const = 0;  // terminal line edited in place, -1 for a fresh line

  // Graphics layer and colours; components are normalised to 0..1 by the view
  virtual void ClearGfx() = 0;
  virtual void SetTextColor(float r, float g, float b) = 0;
  virtual void SetBkColor(float r, float g, float b) = 0;
  virtual void SetColor(float r, float g, float b, float a) = 0;
  virtual Rgba TextColor() const = 0;
  virtual Rgba BackColor() const = 0;
  virtual Rgba DrawColor() const = 0;

  // Touch, orientation and screen metrics (points)
  virtual void ResetTouches() = 0;
  virtual void LockOrientation() = 0;
  virtual void UnlockOrientation() = 0;
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;
  virtual bool IsLandscape() const = 0;
};
