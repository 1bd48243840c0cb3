#pragma once
// TTYView: the output view. A graphics layer (a DaBitmap painted through a Canvas) under a terminal of
// whole text lines, the input line typed into the terminal, and the touches. It is complete
// without a screen: a host (Qt panel, command line, test) shows what it composes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dalib/da_array.h"
#include "dalib/da_async.h"
#include "dalib/da_bitmap.h"
#include "interp/view.h"
#include "terminal/canvas.h"
#include "terminal/fonts.h"
#include "terminal/view_host.h"

constexpr int kTtyLineBytes = 255;  // a line holds at most 254 bytes and its NUL

struct TtyLine {
  char text[kTtyLineBytes] = {};
};

// One finger: a stable identity and its place in points.
struct TouchPoint {
  intptr_t id = 0;
  float x = 0, y = 0;
};

class TTYView : public View {
 public:
  // The view covers width x height points. It reports to the listener the engine sets.
  TTYView(ViewHost* host, float width, float height);
  ~TTYView() override;
  void SetListener(ViewListener* listener) override { listener_ = listener ? listener : &nullListener_; }

  // Terminal text
  void Print(std::string_view text) override;
  void ClearTTY() override;
  int MaxLines() const override { return Settled().maxLines_; }
  void SetNeedsDisplay() override;
  void Init() override;
  double ScreenScale() const override;
  void SetDisplayScale(double scale) override { displayScale_ = static_cast<float>(scale); }
  void InvalidateLine(int index);
  // A changed region of the view, in pixels: shown at once, or held while a batch is open.
  void RedrawRect(const DaRect& pixels);
  void CopyToClipboard(bool graphics);
  std::string TerminalText() const override;  // the lines joined with line feeds
  void DidChangeOrientation(float width, float height);
  int LineCount() const { return Settled().lines_.Count() - top_; }
  const char* Line(int index) const { return Settled().lines_[top_ + index].text; }
  int LineHeight() const { return Settled().lineHeight_; }
  int Edge() const { return edge_; }
  void SetBannerEnabled(bool on) { bannerEnabled_ = on; }
  // Until the fonts are ready (FontsReady), printed text is kept and laid out into lines when they
  // are, or as soon as anything looks at the lines: a text-only run may end without ever waiting
  // for the font configuration. Kept text that has scrolled out of sight whatever the font is
  // dropped on the way, so a run that prints without end keeps only a screenful or so. An input field opened
  // after a short last line is placed then too, so the host is told of it with an empty frame: for hosts that
  // show no field (the command line). Call before Init.
  void DeferLayout() { deferring_ = true; }

  // Input line
  void Input(bool numeric) override;
  void Input2() override;
  bool IsInputing() const override { return isInputing_; }
  const char* GetInput() const override { return input_; }
  void AbortInput(bool commit) override;
  void CommitInput(std::string_view text) override {
    SetFieldText(text);
    AbortInput(true);
  }
  int InputLine() const override { return inputLine_; }  // -1 all the while layout is deferred
  void SetInputLine(int line) {
    Settle();
    inputLine_ = line;
  }
  // The open field's text, as typed so far; the host sets it before committing.
  void SetFieldText(std::string_view text) { fieldText_.assign(text); }
  const std::string& FieldText() const { return fieldText_; }
  const DaRect& FieldFrame() const { return Settled().fieldFrame_; }
  void LeftKey();
  void RightKey() { fieldText_.clear(); }
  void UpKey();
  void DownKey();
  void Tap(float x, float y);

  // Colours
  void SetTextColor(float r, float g, float b) override;
  void SetBkColor(float r, float g, float b) override;
  void SetColor(float r, float g, float b, float a) override;
  Rgba TextColor() const override { return textColor_; }
  Rgba BackColor() const override { return backColor_; }
  Rgba DrawColor() const override { return drawColor_; }
  void ResetColors() override;
  void ResetGfxColors();

  // Graphics layer (tty_canvas.cpp)
  void ClearGfx() override;
  void DrawPoint(float x, float y, float size) override;
  void DrawLine(float x1, float y1, float x2, float y2, float width) override;
  void DrawRect(float x1, float y1, float x2, float y2, float width, float radius) override;
  void DrawEllipse(float x1, float y1, float x2, float y2, float width) override;
  void DrawShape(int n, const float* xs, const float* ys, float width) override;
  void DrawPieChart(int x, int y, int r, int n, const float* percentages, const float* rs, const float* gs,
                    const float* bs) override;
  bool SetDrawTextFont(const char* name, int style, float height) override;
  void DrawText(std::string_view text, float x1, float y1, float x2, float y2) override;
  const char* DrawTextFace() const { return drawTextFont_.Face(); }
  float DrawTextHeight() const { return drawTextHeight_; }

  // Sprites and pixels (tty_canvas.cpp)
  int LayerWidth() const override { return WithLayer().bitmap_.width; }
  int LayerHeight() const override { return WithLayer().bitmap_.height; }
  void ReadPixel(float x, float y, int& r, int& g, int& b) override;
  void DrawImage(DaBitmap& image, float imageScale, float x, float y, float scale, float angle) override;
  bool CreateBitmapSubImage(float x, float y, float width, float height, DaBitmap& image,
                            float& imageScale) override;
  void BeginBatch() override;
  void EndBatch() override;
  void CancelBatch() override;
  bool Batching() const { return batching_; }

  // Composition (tty_compose.cpp). Redraw is the platform's redraw callback: it asks for the layer
  // when there is none (it is made on its first use: a run that never draws never pays for its
  // pixels) and, given a target, paints the layer and the text into it. Natively a host may
  // hand a cairo context (canvas_cairo.cpp).
  void Redraw(cairo_t* target = nullptr);
  void RedrawInto(Canvas* target);
  // Nothing for a Redraw without a target to do: the font is set and the layer there or asked for.
  bool Drawn() const { return font_.IsSet() && (bitmap_.pixels || layerWanted_); }
  void DrawTTY(Canvas& context, float scale);
  // The composed screen at layer size (layer, then the text at the display scale), upright.
  bool ComposeScreen(DaBitmap& out);
  bool SaveScreenshot(const char* path);
  // The screenshot button: the next Redraw puts the composed screen on the clipboard and tells
  // the host, which offers to save it.
  void TakeScreenshot() { screenshotPending_ = true; }
  DaBitmap& Layer() {
    HasLayer();
    return bitmap_;
  }

  // Touches (tty_touch.cpp)
  void TouchesBegan(const TouchPoint* touches, int n);
  void OnTouchDown(const TouchPoint* touches, int n);
  void OnTouchUp(const TouchPoint* touches, int n);
  void ResetTouches() override;
  void LockOrientation() override;
  void UnlockOrientation() override;
  double ScreenWidth() const override { return width_; }
  double ScreenHeight() const override { return height_; }
  bool IsLandscape() const override;
  int32_t InterfaceOrientation() const override;

 private:
  void LayOut(std::string_view text);
  void Defer(std::string_view text);
  void TrimPending();
  bool DeferInput(bool numeric);
  void PlaceField(bool numeric, bool tellHost);
  void MeasureFont();
  void Settle();
  const TTYView& Settled() const {
    if (deferring_) const_cast<TTYView*>(this)->Settle();
    return *this;
  }
  TtyLine* AddLine(int at);
  TtyLine& Row(int index) { return lines_[top_ + index]; }
  void DropTopLine();
  void InvalidateLineWidth(int index, float width);
  float LineWidth(int index);
  void RequestFullRedraw();
  void OpenField(const DaRect& frame, std::string_view text, bool numeric);
  void CopyInputToLine();
  float Scale() const;
  void StrokeOrFill(float width);
  void ReportGfx(double x, double y, double w, double h);
  bool BeginDraw();
  bool HasLayer();
  const TTYView& WithLayer() const {
    const_cast<TTYView*>(this)->HasLayer();
    return *this;
  }
  void LayerSize(int& w, int& h) const;
  void PaintBackground();
  void PublishTouches(int count);

  ViewHost* host_;
  ViewHost nullHost_;
  ViewListener nullListener_;
  ViewListener* listener_ = &nullListener_;
  float width_, height_;
  float displayScale_ = 1;  // pixels per point of the layer (RETINA)

  // Text layer
  static constexpr int kHiddenLinesMax = 256;
  DaArray<TtyLine> lines_{8};  // the terminal is lines_[top_] onwards
  int top_ = 0;
  int widthCacheLine_ = -1;  // lines_ index whose width is known, or -1
  int widthCacheLength_ = 0;
  float widthCache_ = 0;
  int maxLines_ = 1;
  int lineHeight_ = 1;
  int fontHeight_ = 14;
  int edge_ = 4;
  int boxSize_ = 14;
  int keyboardLineIndex_ = 0;
  int inputLine_ = -1;
  bool isInputing_ = false;
  bool bannerEnabled_ = true;
  TextFont font_;
  // Deferred layout: the texts of the prints not laid out yet, each one's end, and the input fields
  // opened between them (placed after the text before them).
  struct PendingStep {
    size_t end = 0;
    bool input = false, numeric = false;
    bool closed = false;  // the next print is laid out on its own
  };
  bool deferring_ = false;
  std::string pendingText_;
  DaArray<PendingStep> pending_{8};
  Rgba textColor_{0, 1, 0, 1};
  Rgba backColor_{0, 0, 0, 1};

  // Input line
  char input_[kTtyLineBytes] = {};
  std::string fieldText_;
  DaRect fieldFrame_;
  bool fieldNumeric_ = false;

  // Graphics layer
  DaBitmap bitmap_;
  std::unique_ptr<Canvas> layerCanvas_ = CanvasOverBitmap(bitmap_);
  bool layerWanted_ = false;  // a redraw asked for the layer; it is made on first use
  Rgba drawColor_{1, 1, 0, 1};
  TextFont drawTextFont_;
  char drawTextFontName_[64] = "American Typewriter";
  int drawTextFontStyle_ = 2;
  float drawTextHeight_ = 16;

  bool screenshotPending_ = false;

  // BEGINDRAW: regions (points) held in drawing order until EndBatch
  bool batching_ = false;
  DaArray<DaRect> pendingRedraws_{8};

  // Touches
  TouchPoint firstTouch_, secondTouch_;  // id 0: the slot is empty

  DaAsyncQueue asyncQueue_;
};

// Normalises one colour component: above 1 is on the 0..255 scale; then clamped to 0..1.
float NormalizeColor(float component);
