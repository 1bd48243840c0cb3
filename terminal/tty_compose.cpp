// Composing TTYView: the graphics layer, the terminal text over it and the cursor box; the layer
// is created by the first redraw; screenshots.
#include <algorithm>

#include "dalib/da_error.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "terminal/canvas.h"
#include "terminal/tty_view.h"

void TTYView::LayerSize(int& w, int& h) const {
  float s = Scale();
  w = std::max(1, static_cast<int>(width_ * s));
  h = std::max(1, static_cast<int>(height_ * s));
}

// Makes the layer a redraw asked for, painted in the background colour (the redraw already
// reported the whole layer changed); false without a layer.
bool TTYView::HasLayer() {
  if (bitmap_.pixels || !layerWanted_) return bitmap_.pixels != nullptr;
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

void TTYView::RedrawInto(Canvas* target) {
  if (!font_.IsSet()) Init();
  if (!DaBitmapIsValid(bitmap_) && !layerWanted_) {
    layerWanted_ = true;
    ClearGfx();
  }
  if (!target || !HasLayer()) return;
  target->Save();
  target->SetBlend(CanvasBlend::kCopy);
  target->PaintImage(bitmap_, DaRect{0, 0, width_, height_}, 1);
  target->Restore();
  if (screenshotPending_) {
    screenshotPending_ = false;
    DaBitmap shot;
    if (ComposeScreen(shot)) {
      host_->SetClipboardImage(shot);
      host_->ScreenshotTaken(shot);
    }
    DaBitmapRelease(shot);
  }
  DrawTTY(*target, 1);
}

void TTYView::DrawTTY(Canvas& context, float scale) {
  Settle();
  if (!font_.IsSet()) return;
  TextFont scaled;
  const TextFont* font = &font_;
  if (scale != 1) {
    scaled.Set(*FindFontFamily("American Typewriter"), font_.Face(), font_.Size() * scale);
    font = &scaled;
  }
  context.Save();
  context.SetColor(textColor_.r, textColor_.g, textColor_.b, 1);
  double x = edge_ * scale, y = edge_ * scale;
  for (int i = 0; i < LineCount() && i < maxLines_; ++i) {
    // The line being edited is shown by the input field instead.
    if (!(isInputing_ && i == inputLine_) && Row(i).text[0]) {
      context.DrawText(*font, Row(i).text, x, y, 0, 0, nullptr, nullptr);
    }
    y += lineHeight_ * scale;
  }
  if (isInputing_) {
    // The field's text and the cursor box left of it.
    DaRect f = fieldFrame_;
    if (!fieldText_.empty())
      context.DrawText(*font, fieldText_, f.x * scale, f.y * scale, 0, 0, nullptr, nullptr);
    context.Rectangle((f.x - (boxSize_ - 2)) * scale, f.y * scale, (boxSize_ - 4) * scale,
                      (boxSize_ - 2) * scale);
    context.Fill();
  }
  context.Restore();
}

bool TTYView::ComposeScreen(DaBitmap& out) {
  Redraw();
  if (!HasLayer()) return false;
  DaBitmapCreate(out, bitmap_.width, bitmap_.height, 0);
  std::unique_ptr<Canvas> screen = CanvasOverBitmap(out);
  screen->Save();
  screen->SetBlend(CanvasBlend::kCopy);
  screen->PaintImage(bitmap_,
                     DaRect{0, 0, static_cast<float>(bitmap_.width), static_cast<float>(bitmap_.height)}, 1);
  screen->Restore();
  DrawTTY(*screen, Scale());
  screen->Sync();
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
