// The graphics layer of TTYView: drawing state, the primitives' geometry, text, sprites and
// pixel reads. Coordinates arrive in points and are multiplied by the display scale.
#include "dalib/da_gfx_libs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "terminal/tty_view.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Beyond this many pixels from the origin a coordinate draws nothing: cairo's fixed-point
// coordinates would wrap, and nothing of such a shape could be seen anyway.
constexpr double kFarAway = 1.0e6;

bool Near(double v) {
  return std::isfinite(v) && std::fabs(v) <= kFarAway;
}

template <typename... T>
bool AllNear(T... values) {
  return (Near(values) && ...);
}

// A rectangle from two corners, made standard.
void FromCorners(double x1, double y1, double x2, double y2, double r[4]) {
  r[0] = std::min(x1, x2);
  r[1] = std::min(y1, y2);
  r[2] = std::fabs(x2 - x1);
  r[3] = std::fabs(y2 - y1);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  radius = std::min(radius, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -kTwoPi / 4, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kTwoPi / 4);
  cairo_arc(cr, x + radius, y + h - radius, radius, kTwoPi / 4, kTwoPi / 2);
  cairo_arc(cr, x + radius, y + radius, radius, kTwoPi / 2, 3 * kTwoPi / 4);
  cairo_close_path(cr);
}

}  // namespace

// Sets the drawing colour on the layer's context; false when there is no layer.
bool TTYView::BeginDraw() {
  if (!HasLayer()) return false;
  cairo_set_source_rgba(bitmap_.context, drawColor_.r, drawColor_.g, drawColor_.b, drawColor_.a);
  return true;
}

void TTYView::ReportGfx(double x, double y, double w, double h) {
  RedrawRect(
      DaRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)});
}

// Strokes the current path with the given width (which stays set) or fills it.
void TTYView::StrokeOrFill(float width) {
  if (width > 0) {
    cairo_set_line_width(bitmap_.context, width);
    cairo_stroke(bitmap_.context);
  } else {
    cairo_fill(bitmap_.context);
  }
}

void TTYView::SetColor(float r, float g, float b, float a) {
  drawColor_ = Rgba{NormalizeColor(r), NormalizeColor(g), NormalizeColor(b), NormalizeColor(a)};
}

void TTYView::SetBkColor(float r, float g, float b) {
  backColor_ = Rgba{NormalizeColor(r), NormalizeColor(g), NormalizeColor(b), 1};
  ClearGfx();
}

void TTYView::ResetGfxColors() {
  SetColor(1, 1, 0, 1);
  SetBkColor(0, 0, 0);
  SetDrawTextFont("American Typewriter", 2, 16);
}

void TTYView::PaintBackground() {
  cairo_t* cr = bitmap_.context;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, backColor_.r, backColor_.g, backColor_.b, 1);
  cairo_paint(cr);
  cairo_restore(cr);
}

void TTYView::ClearGfx() {
  // A layer not made yet is painted in the background colour when it is made.
  if (!bitmap_.context && !layerWanted_) return;
  int w = bitmap_.width, h = bitmap_.height;
  if (bitmap_.context) {
    PaintBackground();
  } else {
    LayerSize(w, h);
  }
  RedrawRect(DaRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

void TTYView::DrawPoint(float x, float y, float size) {
  double s = Scale();
  if (std::isnan(size) || size < 0.5f) size = 0.5f;
  double px = x * s, py = y * s, ps = size * s;
  if (!AllNear(px, py, ps) || !BeginDraw()) return;
  double left = px - ps / 2, top = py - ps / 2;
  cairo_rectangle(bitmap_.context, left, top, ps + 0.5, ps + 0.5);
  cairo_fill(bitmap_.context);
  ReportGfx(left, top, ps + 0.5, ps + 0.5);
}

void TTYView::DrawLine(float x1, float y1, float x2, float y2, float width) {
  double s = Scale();
  if (!(width > 0)) width = 1;
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s, w = width * s;
  if (!AllNear(a, b, c, d, w) || !BeginDraw()) return;
  cairo_t* cr = bitmap_.context;
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, a, b);
  cairo_line_to(cr, c, d);
  cairo_stroke(cr);
  double r[4];
  FromCorners(a, b, c, d, r);
  ReportGfx(r[0] - w, r[1] - w, r[2] + 2 * w, r[3] + 2 * w);
}

void TTYView::DrawRect(float x1, float y1, float x2, float y2, float width, float radius) {
  double s = Scale();
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s, w = width * s, rad = radius * s;
  if (!AllNear(a, b, c, d, w, rad) || !BeginDraw()) return;
  cairo_t* cr = bitmap_.context;
  // The +0.5 covers the far edge's pixel; a reversed rectangle is made standard afterwards.
  double r[4] = {a, b, c - a + 0.5, d - b + 0.5};
  if (r[2] < 0) r[0] += r[2], r[2] = -r[2];
  if (r[3] < 0) r[1] += r[3], r[3] = -r[3];
  if (rad == 0) {
    cairo_rectangle(cr, r[0], r[1], r[2], r[3]);
  } else {
    if (rad < 0) rad = std::min(0.2 * r[3], 18.0);
    RoundedRectPath(cr, r[0], r[1], r[2], r[3], rad);
  }
  if (w > 0) {
    double before = cairo_get_line_width(cr);  // the width is the rectangle's own, not left behind
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    cairo_set_line_width(cr, before);
    ReportGfx(r[0] - w, r[1] - w, r[2] + 2 * w, r[3] + 2 * w);
  } else {
    cairo_fill(cr);
    ReportGfx(r[0], r[1], r[2], r[3]);
  }
}

void TTYView::DrawEllipse(float x1, float y1, float x2, float y2, float width) {
  double s = Scale();
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s, w = width * s;
  if (!AllNear(a, b, c, d, w) || !BeginDraw()) return;
  cairo_t* cr = bitmap_.context;
  double r[4];
  FromCorners(a, b, c, d, r);
  if (r[2] > 0 && r[3] > 0) {  // a flat ellipse has no area to fill and no curve to scale
    cairo_save(cr);
    cairo_translate(cr, r[0] + r[2] / 2, r[1] + r[3] / 2);
    cairo_scale(cr, r[2] / 2, r[3] / 2);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
    cairo_restore(cr);
  } else {
    cairo_move_to(cr, r[0], r[1]);
    cairo_line_to(cr, r[0] + r[2], r[1] + r[3]);
  }
  if (w > 0) {
    StrokeOrFill(static_cast<float>(w));
    cairo_set_line_width(cr, 1);
    ReportGfx(r[0] - w, r[1] - w, r[2] + 2 * w, r[3] + 2 * w);
  } else {
    cairo_fill(cr);
    ReportGfx(r[0], r[1], r[2], r[3]);
  }
}

void TTYView::DrawShape(int n, const float* xs, const float* ys, float width) {
  double s = Scale();
  double w = width * s;
  if (n < 1 || !Near(w) || !HasLayer()) return;
  for (int i = 0; i < n; ++i) {
    if (!AllNear(xs[i] * s, ys[i] * s)) return;
  }
  BeginDraw();
  cairo_t* cr = bitmap_.context;
  double minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
  cairo_new_path(cr);
  for (int i = 0; i < n; ++i) {
    double x = xs[i] * s, y = ys[i] * s;
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  cairo_close_path(cr);
  if (w > 0) {
    StrokeOrFill(static_cast<float>(w));
    cairo_set_line_width(cr, 1);
  } else {
    cairo_fill(cr);
  }
  double grow = std::max(w, 0.0);
  ReportGfx(minX - grow, minY - grow, maxX - minX + 2 * grow, maxY - minY + 2 * grow);
}

void TTYView::DrawPieChart(int x, int y, int r, int n, const float* percentages, const float* rs,
                           const float* gs, const float* bs) {
  if (!HasLayer()) return;
  double s = Scale();
  double cx = std::trunc(x * s), cy = std::trunc(y * s), radius = std::trunc(r * s);
  if (!AllNear(cx, cy, radius)) return;
  cairo_t* cr = bitmap_.context;
  double start = 0;
  for (int i = 0; i < n; ++i) {
    double end = start + 6.28 * percentages[i] / 100;  // 6.28, not two pi: a sliver stays open
    if (!std::isfinite(end)) return;
    // A slice of many turns looks the same as one full turn.
    double sweep = std::clamp(end - start, -kTwoPi, kTwoPi);
    cairo_set_source_rgba(cr, NormalizeColor(rs[i]), NormalizeColor(gs[i]), NormalizeColor(bs[i]), 1);
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    if (sweep >= 0) {
      cairo_arc(cr, cx, cy, std::fabs(radius), start, start + sweep);
    } else {
      cairo_arc_negative(cr, cx, cy, std::fabs(radius), start, start + sweep);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    start = end;
  }
  ReportGfx(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

bool TTYView::SetDrawTextFont(const char* name, int style, float height) {
  float h = height * Scale();
  if (h > 0) drawTextHeight_ = h;
  if (name) {
    size_t n = std::min(strlen(name), sizeof drawTextFontName_ - 1);
    memcpy(drawTextFontName_, name, n);
    drawTextFontName_[n] = 0;
  }
  if (style != 1) drawTextFontStyle_ = style;
  const FontFamily* family = FindFontFamily(drawTextFontName_);
  if (!family) return false;
  drawTextFont_.Set(*family, FontFaceName(*family, drawTextFontStyle_), drawTextHeight_);
  return true;
}

void TTYView::DrawText(std::string_view text, float x1, float y1, float x2, float y2) {
  bool atPoint = x2 == -1 && y2 == -1;
  double s = Scale();
  double a = x1 * s, b = y1 * s, c = x2 * s, d = y2 * s;
  if (!AllNear(a, b, c, d) || !BeginDraw() || !drawTextFont_.IsSet()) return;
  cairo_t* cr = bitmap_.context;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  float w = 0, h = 0;
  if (atPoint) {
    DrawTextAt(cr, drawTextFont_, text, a, b, 0, 0, &w, &h);
    double descent = drawTextFont_.Descent();
    ReportGfx(a, b - descent, w, h + descent);
  } else {
    double r[4];
    FromCorners(a, b, c, d, r);
    if (r[2] >= 1) DrawTextAt(cr, drawTextFont_, text, r[0], r[1], r[2], r[3], &w, &h);
    ReportGfx(r[0], r[1], r[2], r[3]);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void TTYView::ReadPixel(float x, float y, int& r, int& g, int& b) {
  r = g = b = 0;
  double px = x * Scale(), py = y * Scale();
  if (!HasLayer() || !(px >= 0 && px < bitmap_.width && py >= 0 && py < bitmap_.height)) return;
  // Memory row 0 is the top of the canvas.
  DaPixel p = DaBitmapGetPixel(bitmap_, static_cast<int32_t>(px), static_cast<int32_t>(py));
  r = p.r, g = p.g, b = p.b;
}

void TTYView::DrawImage(DaBitmap& image, float imageScale, float x, float y, float scale, float angle) {
  if (!image.surface || !HasLayer()) return;
  double s = Scale();
  double px = x * s, py = y * s, ps = scale * s;
  if (!(imageScale > 0)) imageScale = 1;
  double w = std::trunc(image.width / imageScale * ps), h = std::trunc(image.height / imageScale * ps);
  if (!AllNear(px, py, w, h, angle) || w < 1 || h < 1) return;
  cairo_t* cr = bitmap_.context;
  cairo_save(cr);
  if (angle != 0) {
    double mx = px + w / 2, my = py + h / 2;
    cairo_translate(cr, mx, my);
    cairo_rotate(cr, angle * kTwoPi / 360);  // y grows downwards: positive turns clockwise
    cairo_translate(cr, -mx, -my);
  }
  cairo_translate(cr, px, py);
  cairo_scale(cr, w / image.width, h / image.height);
  cairo_set_source_surface(cr, DaBitmapGetImage(image), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), angle == 0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
  if (angle == 0) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    ReportGfx(px, py, w, h);
  } else {
    ReportGfx(0, 0, bitmap_.width, bitmap_.height);
  }
}

bool TTYView::CreateBitmapSubImage(float x, float y, float width, float height, DaBitmap& image,
                                   float& imageScale) {
  if (!HasLayer()) return false;
  // Captured in layer pixels so that a RETINA capture keeps its detail; the image remembers the
  // scale so that its size in points is the rectangle's.
  double s = Scale();
  int w = static_cast<int>(width * s), h = static_cast<int>(height * s);
  if (w < 1 || h < 1) return false;
  DaBitmapCreate(image, w, h, 0);
  DaBitmapDrawAt(bitmap_, image.context, static_cast<float>(-x * s), static_cast<float>(-y * s), 1);
  imageScale = static_cast<float>(s);
  return true;
}
