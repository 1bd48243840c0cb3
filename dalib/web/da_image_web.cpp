// Image files in the browser build, which has no image library: PNG files are read by our own
// decoder (da_png_decode.cpp; the page's decoders answer too late for a sprite load inside a time
// slice) and written uncompressed (stored deflate blocks), which any reader takes. JPEG files
// read as no image.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "dalib/da_image.h"
#include "dalib/da_log.h"
#include "dalib/web/da_png_decode.h"

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body = type + data;
  out += body;
  Put32(out, DaCrc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// The zlib stream of raw bytes in stored blocks, with its Adler-32.
std::string StoredZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  size_t at = 0;
  do {
    size_t n = std::min<size_t>(raw.size() - at, 65535);
    bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

}  // namespace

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

// RGBA rows, alpha un-premultiplied, each behind filter byte 0.
bool DaImageEncodePng(DaBitmap& bitmap, std::string& out) {
  if (!bitmap.pixels || bitmap.format == kDaFormat16) return false;
  bool opaque = bitmap.format == kDaFormatNoAlpha;
  std::string raw;
  raw.reserve(static_cast<size_t>(bitmap.height) * (1 + 4 * static_cast<size_t>(bitmap.width)));
  for (int32_t y = 0; y < bitmap.height; ++y) {
    raw += '\0';
    const uint32_t* row = bitmap.pixels + static_cast<size_t>(y) * bitmap.pixelsPerRow;
    for (int32_t x = 0; x < bitmap.width; ++x) {
      uint32_t w = row[x];
      uint32_t a = opaque ? 255 : w >> 24;
      uint32_t rgb[3] = {(w >> 16) & 255, (w >> 8) & 255, w & 255};
      for (uint32_t c : rgb)
        raw += static_cast<char>(a == 0 ? 0 : opaque ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
      raw += static_cast<char>(a);
    }
  }
  std::string header;
  Put32(header, static_cast<uint32_t>(bitmap.width));
  Put32(header, static_cast<uint32_t>(bitmap.height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  out.assign("\x89PNG\r\n\x1a\n", 8);
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", StoredZlib(raw));
  Chunk(out, "IEND", "");
  return true;
}
