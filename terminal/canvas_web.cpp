// The browser's Canvas: each canvas is a Canvas 2D context on the page side (an OffscreenCanvas
// per bitmap, or the screen the page registers), reached through the small table in
// web/engine/canvas2d.js. Drawing stays on the page's canvas; the bitmap's memory is brought up
// to date only when pixels are read (Sync). Text is measured and drawn by the page's fonts.
// Without a page (the engine under node) nothing is drawn and text is measured by a fixed rule.
#include <emscripten.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "terminal/canvas_web.h"
#include "terminal/fonts.h"
#include "terminal/tty_view.h"

// clang-format off
EM_JS(int, bc_create, (int width, int height), {
  return Module.brindleCanvas ? Module.brindleCanvas.create(width, height) : 0;
});
EM_JS(int, bc_has_page, (), { return Module.brindleCanvas ? 1 : 0; });
EM_JS(void, bc_free, (int id), { if (id) Module.brindleCanvas.free(id); });
EM_JS(void, bc_op, (int id, int op, double a, double b, double c, double d, double e, double f), {
  if (id) Module.brindleCanvas.op(id, op, a, b, c, d, e, f);
});
EM_JS(double, bc_line_width, (int id), { return id ? Module.brindleCanvas.get(id).lineWidth : 1; });
EM_JS(void, bc_upload, (int id, int pixels, int width, int height, int stride), {
  if (id) Module.brindleCanvas.upload(id, HEAPU8, pixels, width, height, stride);
});
EM_JS(void, bc_download, (int id, int pixels, int width, int height, int stride), {
  if (id) Module.brindleCanvas.download(id, HEAPU8, pixels, width, height, stride);
});
EM_JS(void, bc_draw_canvas, (int id, int source, double x, double y, double w, double h, double alpha, int copy), {
  if (id && source) Module.brindleCanvas.drawCanvas(id, source, x, y, w, h, alpha, copy);
});
EM_JS(void, bc_fill_with_canvas, (int id, int source, int smooth), {
  if (id && source) Module.brindleCanvas.fillWithCanvas(id, source, smooth);
});
EM_JS(void, bc_text, (int id, const char* font, const char* text, int length, double x, double y, double boxWidth,
                      double boxHeight, float* size), {
  var s = Module.brindleCanvas;
  var t = UTF8ToString(text, length);
  var f = UTF8ToString(font);
  var r = s ? s.text(id, f, t, x, y, boxWidth, boxHeight) : [0, 0];
  HEAPF32[size >> 2] = r[0];
  HEAPF32[(size >> 2) + 1] = r[1];
});
EM_JS(double, bc_measure, (const char* font, const char* text, int length), {
  var s = Module.brindleCanvas;
  return s ? s.measure(UTF8ToString(font), UTF8ToString(text, length)) : -1;
});
EM_JS(void, bc_line_metrics, (const char* font, float* out), {
  var s = Module.brindleCanvas;
  var m = s ? s.lineMetrics(UTF8ToString(font)) : [-1, -1];
  HEAPF32[out >> 2] = m[0];
  HEAPF32[(out >> 2) + 1] = m[1];
});
// clang-format on

namespace {

// The operations bc_op carries, in the order canvas2d.js reads them.
enum Op {
  kSave,
  kRestore,
  kBlend,
  kColor,
  kLineWidth,
  kRoundLines,
  kNewPath,
  kNewSubPath,
  kMoveTo,
  kLineTo,
  kArc,
  kRectangle,
  kClosePath,
  kTranslate,
  kScale,
  kRotate,
  kFill,
  kStroke,
  kPaint
};

// The CSS font of a set font: its stand-in family, then a broad face for every script.
std::string CssFont(const TextFont& font) {
  const FontFamily* family = font.Family();
  bool bold = (family && family->standInBold) || strstr(font.Face(), "Bold");
  bool italic = strstr(font.Face(), "Italic") || strstr(font.Face(), "Oblique");
  std::string css;
  if (italic) css += "italic ";
  if (bold) css += "bold ";
  css += std::to_string(std::max(1.0f, font.Size())) + "px \"";
  css += family ? family->standIn : "DejaVu Sans";
  css += "\", \"DejaVu Sans\", sans-serif";
  return css;
}

class WebCanvas;
// The canvases over bitmaps, so that a bitmap painted into another comes from its live canvas.
std::unordered_map<const DaBitmap*, WebCanvas*>& LiveCanvases() {
  static std::unordered_map<const DaBitmap*, WebCanvas*> live;
  return live;
}

class WebCanvas final : public Canvas {
 public:
  explicit WebCanvas(DaBitmap* bitmap) : bitmap_(bitmap) { LiveCanvases()[bitmap] = this; }
  explicit WebCanvas(int screen) : id_(screen), owned_(false) {}
  ~WebCanvas() override {
    if (bitmap_) LiveCanvases().erase(bitmap_);
    if (owned_) bc_free(id_);
  }

  // The page's canvas, made (from the bitmap's pixels) when the bitmap is new or re-created.
  int Id() {
    if (!bitmap_) return id_;
    if (bitmap_->pixels != boundPixels_ || bitmap_->width != boundWidth_ || bitmap_->height != boundHeight_) {
      if (id_) bc_free(id_);
      id_ = 0;
      boundPixels_ = bitmap_->pixels;
      boundWidth_ = bitmap_->width;
      boundHeight_ = bitmap_->height;
      if (boundPixels_ && bitmap_->format != kDaFormat16) {
        id_ = bc_create(boundWidth_, boundHeight_);
        Upload(id_, *bitmap_);
      }
      dirty_ = false;
    }
    return id_;
  }

  void Save() override { Op0(kSave); }
  void Restore() override { Op0(kRestore); }
  void SetBlend(CanvasBlend blend) override { Op0(kBlend, blend == CanvasBlend::kCopy); }
  void SetColor(double r, double g, double b, double a) override { Op0(kColor, r, g, b, a); }
  void SetAntialias(CanvasAntialias) override {}  // paths are always smoothed by Canvas 2D
  void SetLineWidth(double width) override { Op0(kLineWidth, width); }
  double LineWidth() override { return bc_line_width(Id()); }
  void SetRoundLines() override { Op0(kRoundLines); }
  void NewPath() override { Op0(kNewPath); }
  void NewSubPath() override { Op0(kNewSubPath); }
  void MoveTo(double x, double y) override { Op0(kMoveTo, x, y); }
  void LineTo(double x, double y) override { Op0(kLineTo, x, y); }
  void Arc(double cx, double cy, double radius, double from, double to, bool negative) override {
    Op0(kArc, cx, cy, radius, from, to, negative);
  }
  void Rectangle(double x, double y, double w, double h) override { Op0(kRectangle, x, y, w, h); }
  void ClosePath() override { Op0(kClosePath); }
  void Translate(double x, double y) override { Op0(kTranslate, x, y); }
  void Scale(double x, double y) override { Op0(kScale, x, y); }
  void Rotate(double radians) override { Op0(kRotate, radians); }
  void Fill() override { Draw(kFill); }
  void Stroke() override { Draw(kStroke); }
  void Paint() override { Draw(kPaint); }

  void FillWithImage(DaBitmap& image, bool smooth) override {
    int source = SourceOf(image);
    bc_fill_with_canvas(Id(), source, smooth);
    Dropped(image, source);
    dirty_ = true;
  }
  void PaintImage(DaBitmap& image, const DaRect& rect, float alpha) override {
    int source = SourceOf(image);
    bool copy = alpha == 1.0f && image.format != kDaFormatPremultiplied;
    bc_draw_canvas(Id(), source, rect.x, rect.y, rect.width, rect.height, alpha, copy);
    Dropped(image, source);
    dirty_ = true;
  }
  void DrawText(const TextFont& font, std::string_view text, double x, double y, double boxWidth,
                double boxHeight, float* width, float* height) override {
    // Control characters take no room and show nothing, as natively.
    std::string clean;
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x20 || c == '\n') clean += c;
    }
    float size[2] = {0, 0};
    bc_text(Id(), CssFont(font).c_str(), clean.data(), static_cast<int>(clean.size()), x, y, boxWidth,
            boxHeight, size);
    if (width) *width = size[0];
    if (height) *height = size[1];
    dirty_ = true;
  }
  void Sync() override {
    if (!bitmap_ || !Id() || !dirty_) return;
    bc_download(id_, static_cast<int>(reinterpret_cast<uintptr_t>(bitmap_->pixels)), bitmap_->width,
                bitmap_->height, bitmap_->bytesPerRow);
    dirty_ = false;
  }

 private:
  static void Upload(int id, const DaBitmap& bitmap) {
    bc_upload(id, static_cast<int>(reinterpret_cast<uintptr_t>(bitmap.pixels)), bitmap.width, bitmap.height,
              bitmap.bytesPerRow);
  }
  // The page's canvas showing image: its live one, or a new one made from its pixels.
  static int SourceOf(DaBitmap& image) {
    auto found = LiveCanvases().find(&image);
    if (found != LiveCanvases().end() && found->second->Id()) return found->second->id_;
    if (!image.pixels || image.format == kDaFormat16) return 0;
    int id = bc_create(image.width, image.height);
    Upload(id, image);
    return id;
  }
  static void Dropped(DaBitmap& image, int source) {
    auto found = LiveCanvases().find(&image);
    if (found == LiveCanvases().end() || found->second->id_ != source) bc_free(source);
  }
  void Op0(int op, double a = 0, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0) {
    bc_op(Id(), op, a, b, c, d, e, f);
  }
  void Draw(int op) {
    Op0(op);
    dirty_ = true;
  }

  DaBitmap* bitmap_ = nullptr;
  int id_ = 0;
  bool owned_ = true;
  const void* boundPixels_ = nullptr;
  int boundWidth_ = 0, boundHeight_ = 0;
  bool dirty_ = false;
};

// Without a page: a fixed advance and line height in proportion to the size.
constexpr float kNodeAdvance = 0.6f, kNodeLineHeight = 1.2f, kNodeDescent = 0.25f;

}  // namespace

std::unique_ptr<Canvas> CanvasOverBitmap(DaBitmap& bitmap) {
  return std::make_unique<WebCanvas>(&bitmap);
}

// The page's screen canvas, registered by the page under id.
std::unique_ptr<Canvas> CanvasOverScreen(int id) {
  return std::make_unique<WebCanvas>(id);
}

void TTYView::Redraw(cairo_t*) {
  RedrawInto(nullptr);
}

float MeasureTextWidth(const TextFont& font, const char* utf8, int length) {
  double width = bc_measure(CssFont(font).c_str(), utf8, length);
  if (width >= 0) return static_cast<float>(width);
  return length > 0 ? kNodeAdvance * std::max(1.0f, font.Size()) : 0;
}

void MeasureLineHeight(const TextFont& font, float& lineHeight, float& descent) {
  float metrics[2];
  bc_line_metrics(CssFont(font).c_str(), metrics);
  float size = std::max(1.0f, font.Size());
  lineHeight = metrics[0] >= 0 ? metrics[0] : std::ceil(kNodeLineHeight * size);
  descent = metrics[1] >= 0 ? metrics[1] : kNodeDescent * size;
}

void ReleaseFontDescription(PangoFontDescription*) {}

// The page loads its web fonts before the engine starts. Without a page there are none to wait
// for, and none worth laying text out with: as natively before the fonts are in, printed text is
// only kept until something looks at the lines.
void WarmUpFonts() {}
bool FontsReady() {
  static const bool page = bc_has_page() != 0;
  return page;
}

void TextFont::CheckRoom() const {}
