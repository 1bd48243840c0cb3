// The graphics layer of TTYView: drawing state, the primitives' geometry, text, sprites and
// pixel reads. Coordinates arrive in points and are multiplied by the display scale.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "terminal/canvas.h"
#include "terminal/tty_view.h"

namespace {

// Draws the program's graphics into an offscreen layer bitmap through layerCanvas_. Each primitive
// multiplies its point coordinates by Scale(), rejects non-finite or far-away values with AllNear,
// makes sure a layer exists (most through BeginDraw, which also applies drawColor_), then builds a
// path and strokes or fills it. Afterwards it reports the touched pixel rectangle through
// ReportGfx, and RedrawRect turns that back into points for an immediate or batched repaint.
// Colours pass through NormalizeColor, and changing the background repaints the whole layer.
// ReadPixel and CreateBitmapSubImage read the layer back, syncing the canvas first.
constexpr double kTwoPi = 6.283185307179586;
// Beyond this many pixels from the origin a coordinate draws nothing: fixed-point coordinates
// (cairo's) would wrap, and nothing of such a shape could be seen anyway.
constexpr double kFarAway = 1.0e6;

// NaN and both infinities fail isfinite, so they are rejected along with anything past kFarAway.
bool Near(double v) {
  return std::isfinite(v) && std::fabs(v) <= kFarAway;
}

template <typename... T>
bool AllNear(T... values) {
  // The fold short-circuits at the first value that fails.
  return (Near(values) && ...);
}

// A rectangle from two corners, made standard.
void FromCorners(double x1, double y1, double x2, double y2, double r[4]) {
  // Corners (10,40) and (4,5) give x 4, y 5, width 6, height 35.
  r[0] = std::min(x1, x2);
  r[1] = std::min(y1, y2);
  r[2] = std::fabs(x2 - x1);
  r[3] = std::fabs(y2 - y1);
}

void RoundedRectPath(Canvas& cr, double x, double y, double w, double h, double radius) {
  // The radius is capped at half the shorter side so arcs on opposite corners meet without
  // overlapping: w 20, h 10, radius 8 gives 5.
  radius = std::min(radius, std::min(w, h) / 2);
  cr.NewSubPath();
  // The corners are traced clockwise in y-down space, starting at the top right and sweeping a
  // quarter turn each.
  cr.Arc(x + w - radius, y + radius, radius, -kTwoPi / 4, 0, false);
  cr.Arc(x + w - radius, y + h - radius, radius, 0, kTwoPi / 4, false);
  cr.Arc(x + radius, y + h - radius, radius, kTwoPi / 4, kTwoPi / 2, false);
  cr.Arc(x + radius, y + radius, radius, kTwoPi / 2, 3 * kTwoPi / 4, false);
  cr.ClosePath();
}

}  // namespace

// Sets the drawing colour on the layer's context; false when there is no layer.
bool TTYView::BeginDraw() {
  if (!HasLayer()) return false;
  layerCanvas_->SetColor(drawColor_.r, drawColor_.g, drawColor_.b, drawColor_.a);
  return true;
}

void TTYView::ReportGfx(double x, double y, double w, double h) {
  // Takes layer pixels; RedrawRect divides them by the scale.
  RedrawRect(
      DaRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
}

// Strokes the current path with the given width (which stays set) or fills it.
void TTYView::StrokeOrFill(float width) {
  // A zero, negative or NaN width fills instead of stroking.
  if (width > 0) {
    layerCanvas_->SetLineWidth(width);
    layerCanvas_->Stroke();
  } else {
    layerCanvas_->Fill();
  }
}

void TTYView::SetColor(float r, float g, float b, float a) {
  // The colour is only stored here; BeginDraw applies it at the next drawing call.
  drawColor_ = Rgba{NormalizeColor(r), NormalizeColor(g), NormalizeColor(b), NormalizeColor(a)};
}

void TTYView::SetBkColor(float r, float g, float b) {
  // The background is always opaque, and ClearGfx repaints the layer at once, so changing it
  // erases everything drawn.
  backColor_ = Rgba{NormalizeColor(r), NormalizeColor(g), NormalizeColor(b), 1};
  ClearGfx();
}

void TTYView::ResetGfxColors() {
  // Yellow drawing on black, with font style 2 at 16 points.
  SetColor(1, 1, 0, 1);
  SetBkColor(0, 0, 0);
  SetDrawTextFont("American Typewriter", 2, 16);
}

void TTYView::PaintBackground() {
  Canvas& cr = *layerCanvas_;
  cr.Save();
  // Copy blending replaces pixels, alpha included, instead of compositing; Save and Restore keep
  // that blend mode and colour from reaching later drawing.
  cr.SetBlend(CanvasBlend::kCopy);
  cr.SetColor(backColor_.r, backColor_.g, backColor_.b, 1);
  cr.Paint();
  cr.Restore();
}

void TTYView::ClearGfx() {
  // A layer not made yet is painted in the background colour when it is made.
  if (!bitmap_.pixels && !layerWanted_) return;
  // With no pixels but a layer wanted, LayerSize supplies the size to report; HasLayer makes and
  // paints the layer later.
  int w = bitmap_.width, h = bitmap_.height;
  if (bitmap_.pixels) {
    PaintBackground();
  } else {
    LayerSize(w, h);
  }
  RedrawRect(DaRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

void TTYView::DrawPoint(float x, float y, float size) {
  double s = Scale();
  // NaN sizes and sizes under half a point become half a point.
  if (std::isnan(size) || size < 0.5f) size = 0.5f;
  double px = x * s, py = y * s, ps = size * s;
  if (!AllNear(px, py, ps) || !BeginDraw()) return;
  double left = px - ps / 2, top = py - ps / 2;
  // This square is centred on the point, and the +0.5 reaches the far edge's pixel. At scale 2,
  // size 1 at (10,10) gives ps 2, left 19, top 19 and a side of 2.5.
  layerCanvas_->Rectangle(left, top, ps + 0.5, ps + 0.5);
  layerCanvas_->Fill();
  ReportGfx(left, top, ps + 0.5, ps + 0.5);
}

void TTYView::DrawLine(float x1, float y1, float x2, float y2, float width) {
  double s = Scale();
  // A zero, negative or NaN width becomes one point.
  if (!(width > 0)) width = 1;
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s, w = width * s;
  if (!AllNear(a, b, c, d, w) || !BeginDraw()) return;
  Canvas& cr = *layerCanvas_;
  cr.SetLineWidth(w);
  cr.SetRoundLines();
  cr.MoveTo(a, b);
  cr.LineTo(c, d);
  cr.Stroke();
  double r[4];
  FromCorners(a, b, c, d, r);
  // The reported area grows by the full width on every side, which covers the stroke's half width
  // and its ends.
  ReportGfx(r[0] - w, r[1] - w, r[2] + 2 * w, r[3] + 2 * w);
}

void TTYView::DrawRect(float x1, float y1, float x2, float y2, float width, float radius) {
  double s = Scale();
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s, w = width * s, rad = radius * s;
  if (!AllNear(a, b, c, d, w, rad) || !BeginDraw()) return;
  Canvas& cr = *layerCanvas_;
  // The +0.5 covers the far edge's pixel; a reversed rectangle is made standard afterwards.
  double r[4] = {a, b, c - a + 0.5, d - b + 0.5};
  // With a 50 and c 20, r[2] is -29.5, which turns into x 20.5 and width 29.5.
  if (r[2] < 0) r[0] += r[2], r[2] = -r[2];
  if (r[3] < 0) r[1] += r[3], r[3] = -r[3];
  if (rad == 0) {
    cr.Rectangle(r[0], r[1], r[2], r[3]);
  } else {
    // A negative radius means an automatic one: 20% of the height, at most 18 pixels, so a height
    // of 50 gives 10.
    if (rad < 0) rad = std::min(0.2 * r[3], 18.0);
    RoundedRectPath(cr, r[0], r[1], r[2], r[3], rad);
  }
  // A positive width strokes the outline and keeps the caller's line width; otherwise the path is
  // filled.
  if (w > 0) {
    double before = cr.LineWidth();  // the width is the rectangle's own, not left behind
    cr.SetLineWidth(w);
    cr.Stroke();
    cr.SetLineWidth(before);
    ReportGfx(r[0] - w, r[1] - w, r[2] + 2 * w, r[3] + 2 * w);
  } else {
    cr.Fill();
    ReportGfx(r[0], r[1], r[2], r[3]);
  }
}

void TTYView::DrawEllipse(float x1, float y1, float x2, float y2, float width) {
  double s = Scale();
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s, w = width * s;
  if (!AllNear(a, b, c, d, w) || !BeginDraw()) return;
  Canvas& cr = *layerCanvas_;
  double r[4];
  FromCorners(a, b, c, d, r);
  if (r[2] > 0 && r[3] > 0) {  // a flat ellipse has no area to fill and no curve to scale
    cr.Save();
    // A unit circle is moved to the centre and scaled to the half-axes, which turns it into the
    // ellipse; the state is restored before stroking.
    cr.Translate(r[0] + r[2] / 2, r[1] + r[3] / 2);
    cr.Scale(r[2] / 2, r[3] / 2);
    cr.NewPath();
    cr.Arc(0, 0, 1, 0, kTwoPi, false);
    cr.Restore();
  } else {
    cr.MoveTo(r[0], r[1]);
    cr.LineTo(r[0] + r[2], r[1] + r[3]);
  }
  if (w > 0) {
    StrokeOrFill(static_cast<float>(w));
    // StrokeOrFill leaves its width set, so this resets it to 1, whereas DrawRect restores the
    // previous width.
    cr.SetLineWidth(1);
    ReportGfx(r[0] - w, r[1] - w, r[2] + 2 * w, r[3] + 2 * w);
  } else {
    cr.Fill();
    ReportGfx(r[0], r[1], r[2], r[3]);
  }
}

void TTYView::DrawShape(int n, const float* xs, const float* ys, float width) {
  double s = Scale();
  double w = width * s;
  // Nothing is drawn for n < 1, a bad width or a missing layer. One vertex out of range rejects
  // the whole shape before any path is built.
  if (n < 1 || !Near(w) || !HasLayer()) return;
  for (int i = 0; i < n; ++i) {
    if (!AllNear(xs[i] * s, ys[i] * s)) return;
  }
  // HasLayer already succeeded, so only BeginDraw's colour setting matters here.
  BeginDraw();
  Canvas& cr = *layerCanvas_;
  double minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
  cr.NewPath();
  for (int i = 0; i < n; ++i) {
    double x = xs[i] * s, y = ys[i] * s;
    if (i == 0) {
      cr.MoveTo(x, y);
    } else {
      cr.LineTo(x, y);
    }
    // The bounds built up over the vertices become the reported rectangle.
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  cr.ClosePath();
  if (w > 0) {
    StrokeOrFill(static_cast<float>(w));
    cr.SetLineWidth(1);
  } else {
    cr.Fill();
  }
  // A negative width does not shrink the reported area.
  double grow = std::max(w, 0.0);
  ReportGfx(minX - grow, minY - grow, maxX - minX + 2 * grow, maxY - minY + 2 * grow);
}

void TTYView::DrawPieChart(int x, int y, int r, int n, const float* percentages, const float* rs,
                           const float* gs, const float* bs) {
  if (!HasLayer()) return;
  double s = Scale();
  // The centre and radius are truncated to whole pixels.
  double cx = std::trunc(x * s), cy = std::trunc(y * s), radius = std::trunc(r * s);
  if (!AllNear(cx, cy, radius)) return;
  Canvas& cr = *layerCanvas_;
  double start = 0;
  for (int i = 0; i < n; ++i) {
    double end = start + 6.28 * percentages[i] / 100;  // 6.28, not two pi: a sliver stays open
    // A NaN or infinite percentage stops the remaining slices, and no area is reported.
    if (!std::isfinite(end)) return;
    // A slice of many turns looks the same as one full turn.
    double sweep = std::clamp(end - start, -kTwoPi, kTwoPi);
    cr.SetColor(NormalizeColor(rs[i]), NormalizeColor(gs[i]), NormalizeColor(bs[i]), 1);
    cr.NewPath();
    cr.MoveTo(cx, cy);
    // A negative sweep is drawn counter-clockwise; fabs lets a negative r still draw.
    cr.Arc(cx, cy, std::fabs(radius), start, start + sweep, sweep < 0);
    cr.ClosePath();
    cr.Fill();
    // Each slice starts at the previous unclamped end: percentages 25 and 25 give 0 to 1.57, then
    // 1.57 to 3.14.
    start = end;
  }
  ReportGfx(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

bool TTYView::SetDrawTextFont(const char* name, int style, float height) {
  // The height is converted to pixels; a non-positive height keeps the previous one.
  float h = height * Scale();
  if (h > 0) drawTextHeight_ = h;
  if (name) {
    // The name is truncated to leave room for the terminator; a null name keeps the stored one.
    size_t n = std::min(strlen(name), sizeof drawTextFontName_ - 1);
    memcpy(drawTextFontName_, name, n);
    drawTextFontName_[n] = 0;
  }
  // Style 1 keeps the previous style.
  if (style != 1) drawTextFontStyle_ = style;
  const FontFamily* family = FindFontFamily(drawTextFontName_);
  // For an unknown family the name, style and height stay stored, but drawTextFont_ keeps its
  // previous setting.
  if (!family) return false;
  drawTextFont_.Set(*family, FontFaceName(*family, drawTextFontStyle_), drawTextHeight_);
  return true;
}

void TTYView::DrawText(std::string_view text, float x1, float y1, float x2, float y2) {
  // x2 and y2 both -1 draw the text at the point (x1, y1) with no box.
  bool atPoint = x2 == -1 && y2 == -1;
  double s = Scale();
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s;
  if (!AllNear(a, b, c, d) || !BeginDraw() || !drawTextFont_.IsSet()) return;
  Canvas& cr = *layerCanvas_;
  cr.SetAntialias(CanvasAntialias::kGray);
  float w = 0, h = 0;
  if (atPoint) {
    cr.DrawText(drawTextFont_, text, a, b, 0, 0, &w, &h);
    double descent = drawTextFont_.Descent();
    // The reported area reaches from descent above b down to b + h.
    ReportGfx(a, b - descent, w, h + descent);
  } else {
    double r[4];
    FromCorners(a, b, c, d, r);
    // A box narrower than one pixel draws nothing but is still reported.
    if (r[2] >= 1) cr.DrawText(drawTextFont_, text, r[0], r[1], r[2], r[3], &w, &h);
    ReportGfx(r[0], r[1], r[2], r[3]);
  }
  cr.SetAntialias(CanvasAntialias::kNone);
}

void TTYView::ReadPixel(float x, float y, int& r, int& g, int& b) {
  r = g = b = 0;
  double px = x * Scale(), py = y * Scale();
  // Coordinates out of range or NaN fail these comparisons and leave r, g and b at 0.
  if (!HasLayer() || !(px >= 0 && px < bitmap_.width && py >= 0 && py < bitmap_.height)) return;
  // Memory row 0 is the top of the canvas.
  layerCanvas_->Sync();
  DaPixel p = DaBitmapGetPixel(bitmap_, static_cast<int32_t>(px), static_cast<int32_t>(py));
  r = p.r, g = p.g, b = p.b;
}

void TTYView::DrawImage(DaBitmap& image, float imageScale, float x, float y, float scale, float angle) {
  // Invalid bitmaps and 16-bit images are ignored.
  if (!DaBitmapIsValid(image) || image.format == kDaFormat16 || !HasLayer()) return;
  double s = Scale();
  double px = x * s, py = y * s, ps = scale * s;
  if (!(imageScale > 0)) imageScale = 1;
  // Dividing by imageScale gives the image's size in points, and multiplying by ps gives layer
  // pixels: 200 pixels captured at imageScale 2, drawn at scale 1 on a layer of Scale 2, stays
  // 200.
  double w = std::trunc(image.width / imageScale * ps), h = std::trunc(image.height / imageScale * ps);
  if (!AllNear(px, py, w, h, angle) || w < 1 || h < 1) return;
  Canvas& cr = *layerCanvas_;
  cr.Save();
  if (angle != 0) {
    // Rotation is about the image's centre.
    double mx = px + w / 2, my = py + h / 2;
    cr.Translate(mx, my);
    cr.Rotate(angle * kTwoPi / 360);  // y grows downwards: positive turns clockwise
    cr.Translate(-mx, -my);
  }
  cr.Translate(px, py);
  cr.Scale(w / image.width, h / image.height);
  cr.FillWithImage(image, angle != 0);
  cr.Restore();
  if (angle == 0) {
    cr.SetAntialias(CanvasAntialias::kNone);
    ReportGfx(px, py, w, h);
  } else {
    // The rotated bounds are not computed; the whole layer is reported.
    ReportGfx(0, 0, bitmap_.width, bitmap_.height);
  }
}

bool TTYView::CreateBitmapSubImage(float x, float y, float width, float height, DaBitmap& image,
                                   float& imageScale) {
  if (!HasLayer()) return false;
  // Captured in layer pixels so that a RETINA capture keeps its detail; the image remembers the
  // scale so that its size in points is the rectangle's.
  double s = Scale();
  // Sizes are truncated: 10.7 points at scale 2 gives 21 pixels.
  int w = static_cast<int>(width * s), h = static_cast<int>(height * s);
  if (w < 1 || h < 1) return false;
  DaBitmapCreate(image, w, h, 0);
  std::unique_ptr<Canvas> capture = CanvasOverBitmap(image);
  // The whole layer is painted offset by (-x*s, -y*s), so the point (x, y) lands at the capture's
  // origin.
  capture->PaintImage(bitmap_,
                      DaRect{static_cast<float>(-x * s), static_cast<float>(-y * s),
                             static_cast<float>(bitmap_.width), static_cast<float>(bitmap_.height)},
                      1);
  capture->Sync();
  // The caller passes this back to DrawImage as imageScale.
  imageScale = static_cast<float>(s);
  return true;
}
