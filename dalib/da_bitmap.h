#pragma once
// DaBitmap: the library's in-memory raster. The pixel block is ours (64-byte aligned rows by
// default); for the 32-bit formats a cairo image surface and context sit over it so that paths,
// text and images can be painted into it. Memory row 0 is the top of the image.

#include <cstdint>
#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

struct DaRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Creation flags.
constexpr int32_t kDaBitmap16Bit = 0x100;    // 5 bits per component, 2 bytes per pixel
constexpr int32_t kDaBitmapNoAlpha = 0x80;   // 32 bits, the alpha byte is skipped
constexpr int32_t kDaBitmapNoPadding = 0x8;  // rows not padded to 64 bytes
constexpr int32_t kDaBitmapNoClear = 0x4;    // leave the pixels as allocated

// Pixel format codes.
constexpr int32_t kDaFormatOther = 0;
constexpr int32_t kDaFormatPremultiplied = 1;  // alpha 24-31, red 16-23, green 8-15, blue 0-7
constexpr int32_t kDaFormatNoAlpha = 2;
constexpr int32_t kDaFormat16 = 3;  // bit 15 alpha, red 10-14, green 5-9, blue 0-4

// Largest side we create; beyond it the drawing library cannot work and memory runs away.
constexpr int32_t kDaBitmapMaxSide = 32767;

struct DaBitmap {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* pixels = nullptr;
  void* allocation = nullptr;
  cairo_t* context = nullptr;          // null for the 16-bit format, which cairo cannot draw
  cairo_surface_t* surface = nullptr;  // the image over the pixels
  DaRect clipRect;
  int32_t reserved = 0;
  int32_t format = 0;
  int32_t bytesPerRow = 0;
  int32_t pixelsPerRow = 0;
  int32_t byteSize = 0;
};

struct DaPixel {
  int32_t r = 0, g = 0, b = 0, a = 0;
};

void DaBitmapInit(DaBitmap& bitmap);
// (Re)allocates; throws DaError 12 when the block cannot be had (the bitmap is left released).
void DaBitmapCreate(DaBitmap& bitmap, int32_t width, int32_t height, int32_t flags);
void DaBitmapRelease(DaBitmap& bitmap);
bool DaBitmapIsValid(const DaBitmap& bitmap);
// The image to paint from: the surface, flushed so that it shows the current pixels.
cairo_surface_t* DaBitmapGetImage(DaBitmap& bitmap);
// Tells cairo the pixels were written directly (after FlipVertical or a copy).
void DaBitmapReleaseImage(DaBitmap& bitmap);
void DaBitmapFlipVertical(DaBitmap& bitmap);
// The caller guarantees 0 <= x < width, 0 <= y < height.
DaPixel DaBitmapGetPixel(const DaBitmap& bitmap, int32_t x, int32_t y);
void DaBitmapSetSmoothing(cairo_t* context, bool on);
// Paints the bitmap into target at (x, y) at its own size, or stretched into rect.
void DaBitmapDrawAt(DaBitmap& bitmap, cairo_t* target, float x, float y, float alpha);
void DaBitmapDrawInRect(DaBitmap& bitmap, cairo_t* target, const DaRect& rect, float alpha);

// An owned bitmap that is released and freed with its owner.
struct DaBitmapDeleter {
  void operator()(DaBitmap* bitmap) const {
    DaBitmapRelease(*bitmap);
    delete bitmap;
  }
};
using DaBitmapPtr = std::unique_ptr<DaBitmap, DaBitmapDeleter>;
