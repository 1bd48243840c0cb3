#pragma once
// View: everything an executor asks of the output view (terminal text, input line, graphics
// layer, colours, touches, screen metrics). The terminal library's TTYView is the implementation;
// the interpreter never reaches past this interface.

#include <string>
#include <string_view>

struct DaBitmap;
struct DaRect;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// What the view reports to the engine. The view only tells what happened (a line was committed,
// the field was left, the fingers changed); the engine decides what follows (run the line, answer
// an INPUT, release a PAUSE). The two questions let the view route a tap without knowing the
// engine's state.
class ViewListener {
 public:
  virtual ~ViewListener() = default;
  // Return was pressed in the input field; line is the committed text (also GetInput()).
  virtual void LineCommitted(std::string_view /*line*/) {}
  // The field was closed without a commit (a tap elsewhere, an arrow key, a break).
  virtual void InputAbandoned() {}
  // The fingers on the view: 0..2 of them, in whole points.
  virtual void TouchesChanged(int /*count*/, int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
  // A program runs: the input line belongs to it.
  virtual bool ProgramRuns() const { return false; }
  // Touches go to the program (it runs or waits in a PAUSE) rather than to the input line.
  virtual bool ProgramTakesTouches() const { return false; }
};

class View {
 public:
  virtual ~View() = default;

  // The engine sets itself here when it is created with this view (null when it goes).
  virtual void SetListener(ViewListener* /*listener*/) {}

  // Terminal text
  virtual void Print(std::string_view text) = 0;
  virtual void ClearTTY() = 0;
  virtual int MaxLines() const = 0;
  virtual void SetNeedsDisplay() = 0;
  virtual std::string TerminalText() const { return {}; }  // the lines joined with line feeds

  // Input line
  virtual void Input(bool numeric) = 0;  // open a fresh input field after the text
  virtual void Input2() = 0;             // open a field over the line being edited
  virtual bool IsInputing() const = 0;
  virtual const char* GetInput() const = 0;  // the last committed text
  // Closes the field; commit: its text becomes the committed line (reported to the listener).
  virtual void AbortInput(bool commit) = 0;
  // Closes the open field with this text committed, as if it was typed and Return pressed.
  virtual void CommitInput(std::string_view /*text*/) {}
  virtual int InputLine() const = 0;  // terminal line edited in place, -1 for a fresh line

  // Graphics layer and colours; components are normalised to 0..1 by the view
  virtual void ClearGfx() = 0;
  virtual void SetTextColor(float r, float g, float b) = 0;
  virtual void SetBkColor(float r, float g, float b) = 0;
  virtual void SetColor(float r, float g, float b, float a) = 0;
  virtual Rgba TextColor() const = 0;
  virtual Rgba BackColor() const = 0;
  virtual Rgba DrawColor() const = 0;
  virtual void ResetColors() {}  // the default text and background colours

  // Touch, orientation and screen metrics (points)
  virtual void ResetTouches() = 0;
  virtual void LockOrientation() = 0;
  virtual void UnlockOrientation() = 0;
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;
  virtual bool IsLandscape() const = 0;
  // The interface orientation code (1 portrait, 2 upside down, 3 and 4 landscape; -1 unknown).
  virtual int32_t InterfaceOrientation() const { return -1; }

  // Re-layout for the current size and display scale (RETINA); the graphics layer is recreated.
  virtual void Init() {}
  virtual double ScreenScale() const { return 1; }  // pixels per point of the screen (RETINA ON)
  // Pixels per point of the graphics layer: 1, or ScreenScale() under RETINA ON. Init follows.
  virtual void SetDisplayScale(double /*scale*/) {}

  // Drawing primitives, in points (the view multiplies by the display scale). Each does nothing
  // while the graphics layer does not exist.
  virtual void DrawPoint(float /*x*/, float /*y*/, float /*size*/) {}
  virtual void DrawLine(float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*width*/) {}
  virtual void DrawRect(float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*width*/,
                        float /*radius*/) {}
  virtual void DrawEllipse(float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*width*/) {}
  virtual void DrawShape(int /*n*/, const float* /*xs*/, const float* /*ys*/, float /*width*/) {}
  virtual void DrawPieChart(int /*x*/, int /*y*/, int /*r*/, int /*n*/, const float* /*percentages*/,
                            const float* /*rs*/, const float* /*gs*/, const float* /*bs*/) {}
  // name null keeps the family, style 1 keeps the style, height <= 0 keeps the size; false when
  // the family is not in the font table.
  virtual bool SetDrawTextFont(const char* /*name*/, int /*style*/, float /*height*/) { return true; }
  // x2 = y2 = -1: at a point; otherwise wrapped into the box.
  virtual void DrawText(std::string_view /*text*/, float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/) {}

  // Sprites and pixels. Images are DaBitmaps; imageScale is pixels per point of the image.
  virtual int LayerWidth() const { return 0; }  // the graphics layer in pixels, 0 without one
  virtual int LayerHeight() const { return 0; }
  virtual void ReadPixel(float /*x*/, float /*y*/, int& r, int& g, int& b) { r = g = b = 0; }
  virtual void DrawImage(DaBitmap& /*image*/, float /*imageScale*/, float /*x*/, float /*y*/, float /*scale*/,
                         float /*angle*/) {}
  // Copies a rectangle of the layer (points) into image; false without a layer.
  virtual bool CreateBitmapSubImage(float /*x*/, float /*y*/, float /*width*/, float /*height*/,
                                    DaBitmap& /*image*/, float& /*imageScale*/) {
    return false;
  }
  // BEGINDRAW: changed regions are held until EndBatch shows them together (ENDDRAW, the end of
  // a run). CancelBatch drops them (a new run, a break).
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  virtual void CancelBatch() {}
};
