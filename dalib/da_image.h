#pragma once
// Reading PNG and JPEG files into a DaBitmap and writing a DaBitmap as PNG. Decoded images are
// capped (kDaImageMaxSide per side, kDaImageMaxPixels in all) so a hostile file cannot make us
// allocate without bound; the header is checked before any pixel is decoded.

#include <cstdint>
#include <string>

#include "dalib/da_bitmap.h"

constexpr int32_t kDaImageMaxSide = 8192;
constexpr int64_t kDaImageMaxPixels = 16 * 1024 * 1024;

enum class DaImageResult { kOk, kNotFound, kNotAnImage, kTooLarge, kCorrupt };

// Decodes the file (PNG or JPEG, told apart by content) into bitmap (default flags, upright).
DaImageResult DaImageLoad(const char* path, DaBitmap& bitmap);
// Encodes the 32-bit bitmap as PNG (un-premultiplied RGBA) to path through a temporary file in
// the same directory renamed over the target; false when anything failed (the target untouched).
bool DaImageSavePng(DaBitmap& bitmap, const char* path);
// The PNG bytes of the bitmap, for callers that store them themselves.
bool DaImageEncodePng(DaBitmap& bitmap, std::string& out);
const char* DaImageResultText(DaImageResult result);
