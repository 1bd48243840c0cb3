// Image files in the browser build, which has no image library: PNG files are read by our own
// decoder (da_png_decode.cpp; the page's decoders answer too late for a sprite load inside a time
// slice) and written by our own encoder (da_png_encode.cpp). JPEG files read as no image.
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "dalib/web/da_png_decode.h"
#include "dalib/web/da_png_encode.h"

DaImageResult DaImageLoad(const char* path, DaBitmap& bitmap) {
  FILE* file = fopen(path, "rb");
  if (!file) return DaImageResult::kNotFound;
  std::string bytes;
  char chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.append(chunk, n);
    if (bytes.size() > size_t{256} << 20) break;  // far beyond any picture within the caps
  }
  fclose(file);
  if (bytes.size() >= 3 && memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0) {
    DaLog("DaImage.Load: %s: no JPEG decoder in the browser build.", path);
    return DaImageResult::kNotAnImage;
  }
  return DaPngDecode(bytes, bitmap);
}

DaImageResult DaImageLoadFrom(int fd, DaBitmap& bitmap) {
  // Only a regular file is a picture: a FIFO or a device could block or never end.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return DaImageResult::kNotAnImage;
  }
  std::string bytes;
  char chunk[65536];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<size_t>(n));
    if (bytes.size() > size_t{256} << 20) break;  // far beyond any picture within the caps
  }
  close(fd);
  if (bytes.size() >= 3 && memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0) return DaImageResult::kNotAnImage;
  return DaPngDecode(bytes, bitmap);
}

bool DaImageEncodePng(DaBitmap& bitmap, std::string& out) {
  return DaPngEncode(bitmap, out);
}
