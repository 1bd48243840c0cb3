/*
 * Manages a raster whose pixels sit in a block the code allocates itself, padded so that both the
 * first pixel and each row start on an aligned boundary. Create sizes and aligns that block, then
 * MakeContext lays a cairo surface and context over it for the 32-bit formats. The 16-bit format
 * gets neither, so only direct pixel access applies to it. GetImage flushes cairo's pending
 * drawing before the pixels are read or painted, and ReleaseImage marks the surface dirty after
 * the pixels were written directly; FlipVertical wraps its swaps in that pair.
 */
#include "dalib/da_bitmap.h"

#include "dalib/da_gfx_libs.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "dalib/da_error.h"

void DaBitmapInit(DaBitmap& bitmap) {
  bitmap = DaBitmap{};
}

void DaBitmapRelease(DaBitmap& bitmap) {
  // The context is destroyed before the surface it draws into. Resetting to a default DaBitmap
  // makes a second release harmless, since every pointer is then null.
  if (bitmap.context) cairo_destroy(bitmap.context);
  if (bitmap.surface) cairo_surface_destroy(bitmap.surface);
  free(bitmap.allocation);
  bitmap = DaBitmap{};
}

namespace {

// Bytes per pixel and the cairo format for the creation flags.
int32_t PixelSize(int32_t flags) {
  return (flags & kDaBitmap16Bit) ? 2 : 4;
}

void MakeContext(DaBitmap& bitmap, int32_t flags) {
  // The 16-bit format has no surface or context; each row holds bytesPerRow / 2 pixels.
  if (flags & kDaBitmap16Bit) {
    bitmap.format = kDaFormat16;
    bitmap.pixelsPerRow = bitmap.bytesPerRow / 2;
    return;
  }
  cairo_format_t cf = (flags & kDaBitmapNoAlpha) ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  bitmap.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels), cf,
                                                       bitmap.width, bitmap.height, bitmap.bytesPerRow);
  bitmap.context = cairo_create(bitmap.surface);
  // A failed context releases the whole bitmap, including the pixel block, before throwing.
  if (cairo_status(bitmap.context) != CAIRO_STATUS_SUCCESS) {
    DaBitmapRelease(bitmap);
    throw DaError(12);
  }
  bitmap.format = (flags & kDaBitmapNoAlpha) ? kDaFormatNoAlpha : kDaFormatPremultiplied;
  bitmap.pixelsPerRow = bitmap.bytesPerRow / 4;
}

}  // namespace

void DaBitmapCreate(DaBitmap& bitmap, int32_t width, int32_t height, int32_t flags) {
  // Any earlier contents are freed first, so a bitmap that fails a size check below is left empty
  // rather than stale.
  DaBitmapRelease(bitmap);
  if (width < 1 || height < 1 || width > kDaBitmapMaxSide || height > kDaBitmapMaxSide) throw DaError(12);
  int64_t align = (flags & kDaBitmapNoPadding) ? 1 : 64;
  // cairo wants 4-byte strides for its 32-bit formats.
  if (!(flags & kDaBitmap16Bit) && align < 4) align = 4;
  // Rows are rounded up to the alignment: a 100-pixel 32-bit row is 400 bytes, and (400 + 63) / 64
  // * 64 = 448.
  int64_t rowBytes = (PixelSize(flags) * int64_t{width} + align - 1) / align * align;
  int64_t size = rowBytes * height;
  if (size > INT32_MAX - 64) throw DaError(12);
  // The align - 1 extra bytes leave room to move the start up to the next aligned address without
  // running past the block.
  void* block = malloc(static_cast<size_t>(size + align - 1));
  if (!block) throw DaError(12);
  bitmap.width = width;
  bitmap.height = height;
  bitmap.allocation = block;
  auto address = reinterpret_cast<uintptr_t>(block);
  // Rounds the start up to a multiple of align; an address already aligned stays where it is.
  address = (address + static_cast<uintptr_t>(align) - 1) / static_cast<uintptr_t>(align) * align;
  bitmap.pixels = reinterpret_cast<uint32_t*>(address);
  bitmap.bytesPerRow = static_cast<int32_t>(rowBytes);
  bitmap.byteSize = static_cast<int32_t>(size);
  if (!(flags & kDaBitmapNoClear)) memset(bitmap.pixels, 0, static_cast<size_t>(size));
  MakeContext(bitmap, flags);
}

bool DaBitmapIsValid(const DaBitmap& bitmap) {
  return bitmap.pixels != nullptr;
}

cairo_surface_t* DaBitmapGetImage(DaBitmap& bitmap) {
  if (bitmap.surface) cairo_surface_flush(bitmap.surface);
  return bitmap.surface;
}

void DaBitmapReleaseImage(DaBitmap& bitmap) {
  if (bitmap.surface) cairo_surface_mark_dirty(bitmap.surface);
}

void DaBitmapFlipVertical(DaBitmap& bitmap) {
  // An unallocated bitmap has nothing to flip.
  if (!bitmap.pixels) return;
  DaBitmapGetImage(bitmap);
  auto* bytes = reinterpret_cast<unsigned char*>(bitmap.pixels);
  // Only the pixel bytes of each row are swapped, not the padding. With an odd height the middle
  // row stays in place.
  size_t rowBytes = static_cast<size_t>(bitmap.width) * (bitmap.format == kDaFormat16 ? 2 : 4);
  for (int32_t y = 0; y < bitmap.height / 2; ++y) {
    unsigned char* a = bytes + static_cast<size_t>(y) * bitmap.bytesPerRow;
    unsigned char* b = bytes + static_cast<size_t>(bitmap.height - 1 - y) * bitmap.bytesPerRow;
    std::swap_ranges(a, a + rowBytes, b);
  }
  DaBitmapReleaseImage(bitmap);
}

DaPixel DaBitmapGetPixel(const DaBitmap& bitmap, int32_t x, int32_t y) {
  DaPixel p;
  if (bitmap.format == kDaFormat16) {
    const auto* row = reinterpret_cast<const uint16_t*>(bitmap.pixels);
    // Each 5-bit component is scaled by 8, so 31 gives 248. The single alpha bit gives either 0 or
    // 128.
    uint32_t w = row[static_cast<size_t>(bitmap.pixelsPerRow) * y + x];
    p.r = static_cast<int32_t>((w >> 10) & 31) * 8;
    p.g = static_cast<int32_t>((w >> 5) & 31) * 8;
    p.b = static_cast<int32_t>(w & 31) * 8;
    p.a = static_cast<int32_t>((w >> 15) & 1) * 128;
    return p;
  }
  // Flushes pending cairo drawing so the word read below is current.
  if (bitmap.surface) cairo_surface_flush(bitmap.surface);
  uint32_t w = bitmap.pixels[static_cast<size_t>(bitmap.pixelsPerRow) * y + x];
  p.a = static_cast<int32_t>(w >> 24);
  p.r = static_cast<int32_t>((w >> 16) & 255);
  p.g = static_cast<int32_t>((w >> 8) & 255);
  p.b = static_cast<int32_t>(w & 255);
  return p;
}

void DaBitmapSetSmoothing(cairo_t* context, bool on) {
  if (!context) return;
  cairo_set_antialias(context, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void DaBitmapDrawAt(DaBitmap& bitmap, cairo_t* target, float x, float y, float alpha) {
  DaBitmapDrawInRect(bitmap, target,
                     DaRect{x, y, static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)},
                     alpha);
}

void DaBitmapDrawInRect(DaBitmap& bitmap, cairo_t* target, const DaRect& rect, float alpha) {
  cairo_surface_t* image = DaBitmapGetImage(bitmap);
  // Without a surface (the 16-bit format), a target, or a positive size, nothing is painted.
  if (!image || !target || rect.width <= 0 || rect.height <= 0) return;
  cairo_save(target);
  cairo_translate(target, rect.x, rect.y);
  bool sameSize = rect.width == bitmap.width && rect.height == bitmap.height;
  // Stretches the bitmap to the rectangle; a 100-wide bitmap drawn into a 200-wide rect gets an x
  // scale of 2.
  cairo_scale(target, rect.width / bitmap.width, rect.height / bitmap.height);
  cairo_set_source_surface(target, image, 0, 0);
  // At its own size each pixel maps to exactly one target pixel, so nearest sampling avoids
  // blurring; a stretched image is filtered instead.
  cairo_pattern_set_filter(cairo_get_source(target), sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // An opaque, fully drawn source replaces what is under it.
  bool copy = alpha == 1.0f && bitmap.format != kDaFormatPremultiplied;
  cairo_set_operator(target, copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  // The clip is given in the bitmap's own units because it is set after the scale, so the paint
  // never goes beyond the stretched image.
  cairo_rectangle(target, 0, 0, bitmap.width, bitmap.height);
  cairo_clip(target);
  cairo_paint_with_alpha(target, alpha);
  cairo_restore(target);
}
