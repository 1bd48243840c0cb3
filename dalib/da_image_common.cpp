// What the image codecs share in every build: the whole-file PNG write and the results' texts.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dalib/da_image.h"

bool DaImageSavePng(DaBitmap& bitmap, const char* path) {
  std::string bytes;
  if (!DaImageEncodePng(bitmap, bytes)) return false;
  // The temporary file sits beside the target, named path plus ".tmp", so rename replaces the
  // target in one step.
  std::string temp = std::string(path) + ".tmp";
  FILE* file = fopen(temp.c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Each call comes before "&& ok", so fflush and fclose always run, and a write error reported
  // only at close still fails the save.
  ok = (fflush(file) == 0) && ok;
  ok = (fclose(file) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), path) == 0;
  // On any failure the partial temporary file is removed.
  if (!ok) unlink(temp.c_str());
  return ok;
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
