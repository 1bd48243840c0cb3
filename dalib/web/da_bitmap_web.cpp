// DaBitmap in the browser build: the same pixel block and layout as natively (premultiplied,
// alpha 24-31, red 16-23, green 8-15, blue 0-7, row 0 at the top), with no drawing context over
// it. The terminal's canvas draws with the page's Canvas 2D and writes its pixels back here.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "dalib/da_bitmap.h"
#include "dalib/da_error.h"

void DaBitmapInit(DaBitmap& bitmap) {
  bitmap = DaBitmap{};
}

void DaBitmapRelease(DaBitmap& bitmap) {
  free(bitmap.allocation);
  bitmap = DaBitmap{};
}

void DaBitmapCreate(DaBitmap& bitmap, int32_t width, int32_t height, int32_t flags) {
  DaBitmapRelease(bitmap);
  if (width < 1 || height < 1 || width > kDaBitmapMaxSide || height > kDaBitmapMaxSide) throw DaError(12);
  int64_t pixelSize = (flags & kDaBitmap16Bit) ? 2 : 4;
  int64_t align = (flags & kDaBitmapNoPadding) ? 1 : 64;
  if (!(flags & kDaBitmap16Bit) && align < 4) align = 4;
  int64_t rowBytes = (pixelSize * int64_t{width} + align - 1) / align * align;
  int64_t size = rowBytes * height;
  if (size > INT32_MAX - 64) throw DaError(12);
  void* block = malloc(static_cast<size_t>(size + align - 1));
  if (!block) throw DaError(12);
  bitmap.width = width;
  bitmap.height = height;
  bitmap.allocation = block;
  auto address = reinterpret_cast<uintptr_t>(block);
  address = (address + static_cast<uintptr_t>(align) - 1) / static_cast<uintptr_t>(align) * align;
  bitmap.pixels = reinterpret_cast<uint32_t*>(address);
  bitmap.bytesPerRow = static_cast<int32_t>(rowBytes);
  bitmap.byteSize = static_cast<int32_t>(size);
  // Always cleared: the page's canvas, not this memory, is painted first, and a read before the
  // next write-back (or any read under node, where nothing paints) must not see old memory.
  memset(bitmap.pixels, 0, static_cast<size_t>(size));
  bitmap.format = (flags & kDaBitmap16Bit)     ? kDaFormat16
                  : (flags & kDaBitmapNoAlpha) ? kDaFormatNoAlpha
                                               : kDaFormatPremultiplied;
  bitmap.pixelsPerRow = static_cast<int32_t>(rowBytes / pixelSize);
}

bool DaBitmapIsValid(const DaBitmap& bitmap) {
  return bitmap.pixels != nullptr;
}

cairo_surface_t* DaBitmapGetImage(DaBitmap&) {
  return nullptr;
}

void DaBitmapReleaseImage(DaBitmap&) {}

void DaBitmapFlipVertical(DaBitmap& bitmap) {
  if (!bitmap.pixels) return;
  auto* bytes = reinterpret_cast<unsigned char*>(bitmap.pixels);
  size_t rowBytes = static_cast<size_t>(bitmap.width) * (bitmap.format == kDaFormat16 ? 2 : 4);
  for (int32_t y = 0; y < bitmap.height / 2; ++y) {
    unsigned char* a = bytes + static_cast<size_t>(y) * bitmap.bytesPerRow;
    unsigned char* b = bytes + static_cast<size_t>(bitmap.height - 1 - y) * bitmap.bytesPerRow;
    std::swap_ranges(a, a + rowBytes, b);
  }
}

DaPixel DaBitmapGetPixel(const DaBitmap& bitmap, int32_t x, int32_t y) {
  DaPixel p;
  if (bitmap.format == kDaFormat16) {
    const auto* row = reinterpret_cast<const uint16_t*>(bitmap.pixels);
    uint32_t w = row[static_cast<size_t>(bitmap.pixelsPerRow) * y + x];
    p.r = static_cast<int32_t>((w >> 10) & 31) * 8;
    p.g = static_cast<int32_t>((w >> 5) & 31) * 8;
    p.b = static_cast<int32_t>(w & 31) * 8;
    p.a = static_cast<int32_t>((w >> 15) & 1) * 128;
    return p;
  }
  uint32_t w = bitmap.pixels[static_cast<size_t>(bitmap.pixelsPerRow) * y + x];
  p.a = static_cast<int32_t>(w >> 24);
  p.r = static_cast<int32_t>((w >> 16) & 255);
  p.g = static_cast<int32_t>((w >> 8) & 255);
  p.b = static_cast<int32_t>(w & 255);
  return p;
}

// There is no cairo context in this build: painting between bitmaps goes through the terminal's
// canvas, so these take no target and do nothing.
void DaBitmapSetSmoothing(cairo_t*, bool) {}
void DaBitmapDrawAt(DaBitmap&, cairo_t*, float, float, float) {}
void DaBitmapDrawInRect(DaBitmap&, cairo_t*, const DaRect&, float) {}
