// The native Canvas: every call is the cairo call it names, on the bitmap's own context (looked
// up at each call, so a re-created layer is followed) or on a host's context.
#include "terminal/canvas_cairo.h"

#include "dalib/da_gfx_libs.h"
#include "terminal/fonts.h"
#include "terminal/tty_view.h"

namespace {

// Wraps either a bitmap, whose context is read through at each call, or one host context. Neither
// is owned, so the bitmap or context must outlive the canvas.
class CairoCanvas final : public Canvas {
 public:
  explicit CairoCanvas(DaBitmap* bitmap) : bitmap_(bitmap) {}
  explicit CairoCanvas(cairo_t* context) : context_(context) {}

  void Save() override { cairo_save(Cr()); }
  void Restore() override { cairo_restore(Cr()); }
  void SetBlend(CanvasBlend blend) override {
    // kCopy maps to cairo's SOURCE operator, which replaces the destination pixels, alpha
    // included, instead of compositing over them.
    cairo_set_operator(Cr(), blend == CanvasBlend::kCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  }
  void SetColor(double r, double g, double b, double a) override { cairo_set_source_rgba(Cr(), r, g, b, a); }
  void SetAntialias(CanvasAntialias antialias) override {
    cairo_set_antialias(Cr(), antialias == CanvasAntialias::kNone   ? CAIRO_ANTIALIAS_NONE
                              : antialias == CanvasAntialias::kGray ? CAIRO_ANTIALIAS_GRAY
                                                                    : CAIRO_ANTIALIAS_DEFAULT);
  }
  void SetLineWidth(double width) override { cairo_set_line_width(Cr(), width); }
  double LineWidth() override { return cairo_get_line_width(Cr()); }
  void SetRoundLines() override {
    cairo_set_line_join(Cr(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(Cr(), CAIRO_LINE_CAP_ROUND);
  }
  void NewPath() override { cairo_new_path(Cr()); }
  void NewSubPath() override { cairo_new_sub_path(Cr()); }
  void MoveTo(double x, double y) override { cairo_move_to(Cr(), x, y); }
  void LineTo(double x, double y) override { cairo_line_to(Cr(), x, y); }
  void Arc(double cx, double cy, double radius, double from, double to, bool negative) override {
    // cairo_arc sweeps with increasing angles, which is clockwise on a y-down surface;
    // cairo_arc_negative sweeps with decreasing angles.
    if (negative) {
      cairo_arc_negative(Cr(), cx, cy, radius, from, to);
    } else {
      cairo_arc(Cr(), cx, cy, radius, from, to);
    }
  }
  void Rectangle(double x, double y, double w, double h) override { cairo_rectangle(Cr(), x, y, w, h); }
  void ClosePath() override { cairo_close_path(Cr()); }
  void Translate(double x, double y) override { cairo_translate(Cr(), x, y); }
  void Scale(double x, double y) override { cairo_scale(Cr(), x, y); }
  void Rotate(double radians) override { cairo_rotate(Cr(), radians); }
  void Fill() override { cairo_fill(Cr()); }
  void Stroke() override { cairo_stroke(Cr()); }
  void Paint() override { cairo_paint(Cr()); }

  void FillWithImage(DaBitmap& image, bool smooth) override {
    cairo_t* cr = Cr();
    // The image becomes the context's source at the origin and stays the source after the fill, so
    // a later stroke or fill needs SetColor first. The fill also consumes the current path.
    cairo_set_source_surface(cr, DaBitmapGetImage(image), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // The rectangle limits the fill to the image's own width and height.
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    cairo_fill(cr);
  }
  void PaintImage(DaBitmap& image, const DaRect& rect, float alpha) override {
    DaBitmapDrawInRect(image, Cr(), rect, alpha);
  }
  void DrawText(const TextFont& font, std::string_view text, double x, double y, double boxWidth,
                double boxHeight, float* width, float* height) override {
    DrawTextAt(Cr(), font, text, x, y, boxWidth, boxHeight, width, height);
  }
  void Sync() override {
    // DaBitmapGetImage is called only for its effect of bringing the bitmap up to date; its result
    // is dropped. A context-backed canvas has nothing to sync.
    if (bitmap_) DaBitmapGetImage(*bitmap_);
  }

 private:
  // A bitmap wins over context_; each constructor sets just one of them.
  cairo_t* Cr() const { return bitmap_ ? bitmap_->context : context_; }

  DaBitmap* bitmap_ = nullptr;
  cairo_t* context_ = nullptr;
};

}  // namespace

std::unique_ptr<Canvas> CanvasOverBitmap(DaBitmap& bitmap) {
  return std::make_unique<CairoCanvas>(&bitmap);
}

std::unique_ptr<Canvas> CanvasOverContext(cairo_t* context) {
  return std::make_unique<CairoCanvas>(context);
}

void TTYView::Redraw(cairo_t* target) {
  // With no host context, the redraw is asked for with no canvas at all.
  if (!target) return RedrawInto(nullptr);
  // A temporary canvas over the host's context serves this redraw only and is destroyed on return.
  std::unique_ptr<Canvas> screen = CanvasOverContext(target);
  RedrawInto(screen.get());
}
