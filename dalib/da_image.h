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
// A path is the user's own (a command-line argument); documents pictures go by name.
DaImageResult DaImageLoad(const char* path, DaBitmap& bitmap);
// The same from an open descriptor, which it closes; anything but a regular file is not an image.
DaImageResult DaImageLoadFrom(int fd, DaBitmap& bitmap);
// A picture of the documents folder (else of the resources) read through the file layer, so no
// link swapped between finding and reading it can lead outside; kNotFound for a refused name.
DaImageResult DaImageLoadNamed(const char* name, DaBitmap& bitmap);
// Encodes the 32-bit bitmap as PNG (un-premultiplied RGBA) to path through a temporary file in
// the same directory renamed over the target; false when anything failed (the target untouched).
bool DaImageSavePng(DaBitmap& bitmap, const char* path);
// The PNG bytes of the bitmap, for callers that store them themselves.
bool DaImageEncodePng(DaBitmap& bitmap, std::string& out);
const char* DaImageResultText(DaImageResult result);
