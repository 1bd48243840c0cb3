// The filter of each row is chosen by the usual estimate: the one whose bytes, read as signed,
// sum to the least in magnitude compresses best, near enough, at a fraction of trying them all.
#include "dalib/web/da_png_encode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dalib/web/da_deflate.h"
#include "dalib/web/da_png_decode.h"

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> shift) & 0xFF);
}

// A chunk is begun with room for its length, and its data appended to out in place, so that
// the compressed rows are never copied.
size_t BeginChunk(std::string& out, const char* type) {
  size_t start = out.size();
  out.append(4, '\0');
  out.append(type, 4);
  return start;
}

void EndChunk(std::string& out, size_t start) {
  uint32_t length = static_cast<uint32_t>(out.size() - start - 8);
  for (int i = 0; i < 4; ++i)
    out[start + i] = static_cast<char>(length >> (24 - 8 * i));
  Put32(out, DaCrc32(reinterpret_cast<const unsigned char*>(out.data()) + start + 4, length + 4));
}

// A picture with no transparent pixel is written as RGB, a quarter smaller, as the native build does.
bool IsOpaque(const DaBitmap& bitmap) {
  if (bitmap.format == kDaFormatNoAlpha) return true;
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const uint32_t* row = bitmap.pixels + static_cast<size_t>(y) * bitmap.pixelsPerRow;
    for (int32_t x = 0; x < bitmap.width; ++x)
      if (row[x] >> 24 != 255) return false;
  }
  return true;
}

// One row as RGB or RGBA bytes, alpha un-premultiplied.
void RowBytes(const DaBitmap& bitmap, int32_t y, size_t pixelBytes, unsigned char* line) {
  bool opaque = bitmap.format == kDaFormatNoAlpha;
  const uint32_t* row = bitmap.pixels + static_cast<size_t>(y) * bitmap.pixelsPerRow;
  for (int32_t x = 0; x < bitmap.width; ++x, line += pixelBytes) {
    uint32_t w = row[x];
    uint32_t a = opaque ? 255 : w >> 24;
    uint32_t rgb[3] = {(w >> 16) & 255, (w >> 8) & 255, w & 255};
    for (int c = 0; c < 3; ++c)
      line[c] = static_cast<unsigned char>(a == 0     ? 0
                                           : a == 255 ? rgb[c]
                                                      : std::min<uint32_t>(255, (rgb[c] * 255 + a / 2) / a));
    if (pixelBytes == 4) line[3] = static_cast<unsigned char>(a);
  }
}

int Paeth(int a, int b, int c) {
  // The distances of a + b - c from a, b and c.
  int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The predictor of a byte under filter (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth) from the bytes
// left (a), above (b) and above left (c).
template <int kFilter>
inline int Predict(int a, int b, int c) {
  if constexpr (kFilter == 0) return 0;
  if constexpr (kFilter == 1) return a;
  if constexpr (kFilter == 2) return b;
  if constexpr (kFilter == 3) return (a + b) / 2;
  if constexpr (kFilter == 4) return Paeth(a, b, c);
}

template <int kFilter>
void Apply(const unsigned char* line, const unsigned char* above, size_t length, size_t pixelBytes,
           unsigned char* out) {
  for (size_t i = 0; i < length; ++i) {
    int a = i >= pixelBytes ? line[i - pixelBytes] : 0, c = i >= pixelBytes ? above[i - pixelBytes] : 0;
    out[i] = static_cast<unsigned char>(line[i] - Predict<kFilter>(a, above[i], c));
  }
}

inline uint32_t Magnitude(int difference) {
  int d = static_cast<signed char>(difference);
  return static_cast<uint32_t>(d < 0 ? -d : d);
}

// Writes to out the row behind the byte of the filter that suits it best; the estimates of all
// five filters come from one pass over the row.
void FilterRow(const unsigned char* line, const unsigned char* above, size_t length, size_t pixelBytes,
               unsigned char* out) {
  uint64_t sums[5] = {};
  for (size_t i = 0; i < length; ++i) {
    int x = line[i], b = above[i];
    int a = i >= pixelBytes ? line[i - pixelBytes] : 0, c = i >= pixelBytes ? above[i - pixelBytes] : 0;
    sums[0] += Magnitude(x);
    sums[1] += Magnitude(x - a);
    sums[2] += Magnitude(x - b);
    sums[3] += Magnitude(x - (a + b) / 2);
    sums[4] += Magnitude(x - Paeth(a, b, c));
  }
  int best = static_cast<int>(std::min_element(sums, sums + 5) - sums);
  out[0] = static_cast<unsigned char>(best);
  switch (best) {
    case 0:
      return Apply<0>(line, above, length, pixelBytes, out + 1);
    case 1:
      return Apply<1>(line, above, length, pixelBytes, out + 1);
    case 2:
      return Apply<2>(line, above, length, pixelBytes, out + 1);
    case 3:
      return Apply<3>(line, above, length, pixelBytes, out + 1);
    default:
      return Apply<4>(line, above, length, pixelBytes, out + 1);
  }
}

}  // namespace

bool DaPngEncode(const DaBitmap& bitmap, std::string& out) {
  if (!bitmap.pixels || bitmap.format == kDaFormat16 || bitmap.width < 1 || bitmap.height < 1) return false;
  bool opaque = IsOpaque(bitmap);
  size_t pixelBytes = opaque ? 3 : 4;
  size_t rowLength = pixelBytes * static_cast<size_t>(bitmap.width);
  std::vector<unsigned char> filtered((1 + rowLength) * static_cast<size_t>(bitmap.height));
  std::vector<unsigned char> above(rowLength, 0), line(rowLength);
  for (int32_t y = 0; y < bitmap.height; ++y) {
    RowBytes(bitmap, y, pixelBytes, line.data());
    FilterRow(line.data(), above.data(), rowLength, pixelBytes,
              filtered.data() + static_cast<size_t>(y) * (1 + rowLength));
    above.swap(line);
  }
  out.assign("\x89PNG\r\n\x1a\n", 8);
  size_t chunk = BeginChunk(out, "IHDR");
  Put32(out, static_cast<uint32_t>(bitmap.width));
  Put32(out, static_cast<uint32_t>(bitmap.height));
  // 8 bits, RGB or RGBA, deflate, adaptive filters, no interlace
  out.append(opaque ? "\x08\x02\x00\x00\x00" : "\x08\x06\x00\x00\x00", 5);
  EndChunk(out, chunk);
  chunk = BeginChunk(out, "IDAT");
  DaZlibCompress(filtered.data(), filtered.size(), out);
  EndChunk(out, chunk);
  EndChunk(out, BeginChunk(out, "IEND"));
  return true;
}
