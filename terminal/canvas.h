#pragma once
// Canvas: the one drawing interface under TTYView. The graphics layer's primitives, the composed
// screen and all text go through it: cairo and pango natively (canvas_cairo.cpp, text_pango.cpp),
// the browser's Canvas 2D in the web build (canvas_web.cpp). The calls follow a path-based 2-D
// context whose state (colour, line width, joins and caps, antialiasing) stays set until changed,
// which the layer's drawing relies on.

#include <memory>
#include <string_view>

#include "dalib/da_bitmap.h"

class TextFont;

enum class CanvasBlend { kOver, kCopy };
enum class CanvasAntialias { kDefault, kNone, kGray };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void SetBlend(CanvasBlend blend) = 0;
  virtual void SetColor(double r, double g, double b, double a) = 0;
  virtual void SetAntialias(CanvasAntialias antialias) = 0;
  virtual void SetLineWidth(double width) = 0;
  virtual double LineWidth() = 0;
  virtual void SetRoundLines() = 0;  // round joins and caps from now on

  virtual void NewPath() = 0;
  virtual void NewSubPath() = 0;
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  // Clockwise (y grows downwards) from angle from to angle to, or anticlockwise when negative.
  virtual void Arc(double cx, double cy, double radius, double from, double to, bool negative) = 0;
  virtual void Rectangle(double x, double y, double w, double h) = 0;
  virtual void ClosePath() = 0;
  virtual void Translate(double x, double y) = 0;
  virtual void Scale(double x, double y) = 0;
  virtual void Rotate(double radians) = 0;
  virtual void Fill() = 0;
  virtual void Stroke() = 0;
  virtual void Paint() = 0;  // the colour over the whole canvas (within the clip)

  // The image at its own size at the origin, filling its rectangle (nearest or smooth sampling).
  virtual void FillWithImage(DaBitmap& image, bool smooth) = 0;
  // The image stretched into rect with alpha: copied over an opaque image, blended otherwise.
  virtual void PaintImage(DaBitmap& image, const DaRect& rect, float alpha) = 0;
  // UTF-8 text with its top-left corner at (x, y), or wrapped into a box (boxWidth > 0), in the
  // colour set; the laid-out size in pixels.
  virtual void DrawText(const TextFont& font, std::string_view text, double x, double y, double boxWidth,
                        double boxHeight, float* width, float* height) = 0;
  // Brings the bitmap under the canvas up to date with what was drawn, for pixel reads.
  virtual void Sync() = 0;
};

// A canvas drawing into the bitmap; it follows the bitmap through releases and re-creations.
std::unique_ptr<Canvas> CanvasOverBitmap(DaBitmap& bitmap);
