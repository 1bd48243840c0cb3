// Image files in the browser build. The page decodes pictures asynchronously, which a sprite
// load cannot wait for inside a time slice: until the page hands decoded images over, a file
// that is there reads as no image, and nothing is encoded (screenshots come from the canvas).
#include <cstdio>
#include <string>

#include "dalib/da_image.h"
#include "dalib/da_log.h"

DaImageResult DaImageLoad(const char* path, DaBitmap&) {
  FILE* file = fopen(path, "rb");
  if (!file) return DaImageResult::kNotFound;
  fclose(file);
  DaLog("DaImage.Load: %s: no image decoder in the browser build.", path);
  return DaImageResult::kNotAnImage;
}

bool DaImageEncodePng(DaBitmap&, std::string&) {
  return false;
}

bool DaImageSavePng(DaBitmap&, const char*) {
  return false;
}

const char* DaImageResultText(DaImageResult result) {
  switch (result) {
    case DaImageResult::kOk:
      return "ok";
    case DaImageResult::kNotFound:
      return "file not found";
    case DaImageResult::kNotAnImage:
      return "not a PNG or JPEG image";
    case DaImageResult::kTooLarge:
      return "image larger than 8192x8192 or 16M pixels";
    case DaImageResult::kCorrupt:
      return "damaged or truncated image";
  }
  return "";
}
