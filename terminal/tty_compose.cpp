// Composing TTYView: the graphics layer, the terminal text over it and the cursor box; the layer
// is created by the first redraw; screenshots.
#include "dalib/da_gfx_libs.h"

#include <algorithm>

#include "dalib/da_error.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "terminal/tty_view.h"

void TTYView::LayerSize(int& w, int& h) const {
  float s = Scale();
  w = std::max(1, static_cast<int>(width_ * s));
  h = std::max(1, static_cast<int>(height_ * s));
}

// Makes the layer a redraw asked for, painted in the background colour (the redraw already
// reported the whole layer changed); false without a layer.
bool TTYView::HasLayer() {
  if (bitmap_.context || !layerWanted_) return bitmap_.context != nullptr;
  layerWanted_ = false;
  DaAsyncMutexGuard guard(&DaGlobalMutex());
  int w, h;
  LayerSize(w, h);
  try {
    // ClearGfx paints every pixel next, so the block need not be zeroed first.
    DaBitmapCreate(bitmap_, w, h, kDaBitmapNoClear);
  } catch (const DaError& error) {
    DaLog("TTYView.Redraw: no graphics layer of %dx%d pixels: %s", w, h, error.Format().c_str());
    return false;
  }
  PaintBackground();
  return true;
}

void TTYView::Redraw(cairo_t* target) {
  if (!font_.IsSet()) Init();
  if (!DaBitmapIsValid(bitmap_) && !layerWanted_) {
    layerWanted_ = true;
    ClearGfx();
  }
  if (!target || !HasLayer()) return;
  cairo_save(target);
  cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
  DaBitmapDrawInRect(bitmap_, target, DaRect{0, 0, width_, height_}, 1);
  cairo_restore(target);
  if (screenshotPending_) {
    screenshotPending_ = false;
    DaBitmap shot;
    if (ComposeScreen(shot)) {
      host_->SetClipboardImage(shot);
      host_->ScreenshotTaken(shot);
    }
    DaBitmapRelease(shot);
  }
  DrawTTY(target, 1);
}

void TTYView::DrawTTY(cairo_t* context, float scale) {
  Settle();
  if (!font_.IsSet()) return;
  TextFont scaled;
  const TextFont* font = &font_;
  if (scale != 1) {
    scaled.Set(*FindFontFamily("American Typewriter"), font_.Face(), font_.Size() * scale);
    font = &scaled;
  }
  cairo_save(context);
  cairo_set_source_rgba(context, textColor_.r, textColor_.g, textColor_.b, 1);
  double x = edge_ * scale, y = edge_ * scale;
  for (int i = 0; i < LineCount() && i < maxLines_; ++i) {
    // The line being edited is shown by the input field instead.
    if (!(isInputing_ && i == inputLine_) && Row(i).text[0]) {
      DrawTextAt(context, *font, Row(i).text, x, y, 0, 0, nullptr, nullptr);
    }
    y += lineHeight_ * scale;
  }
  if (isInputing_) {
    // The field's text and the cursor box left of it.
    DaRect f = fieldFrame_;
    if (!fieldText_.empty())
      DrawTextAt(context, *font, fieldText_, f.x * scale, f.y * scale, 0, 0, nullptr, nullptr);
    cairo_rectangle(context, (f.x - (boxSize_ - 2)) * scale, f.y * scale, (boxSize_ - 4) * scale,
                    (boxSize_ - 2) * scale);
    cairo_fill(context);
  }
  cairo_restore(context);
}

bool TTYView::ComposeScreen(DaBitmap& out) {
  Redraw();
  if (!HasLayer()) return false;
  DaBitmapCreate(out, bitmap_.width, bitmap_.height, 0);
  cairo_save(out.context);
  cairo_set_operator(out.context, CAIRO_OPERATOR_SOURCE);
  DaBitmapDrawAt(bitmap_, out.context, 0, 0, 1);
  cairo_restore(out.context);
  DrawTTY(out.context, Scale());
  DaBitmapGetImage(out);
  return true;
}

bool TTYView::SaveScreenshot(const char* path) {
  DaBitmap shot;
  bool ok = false;
  try {
    ok = ComposeScreen(shot) && DaImageSavePng(shot, path);
  } catch (const DaError&) {
    ok = false;
  }
  DaBitmapRelease(shot);
  return ok;
}
