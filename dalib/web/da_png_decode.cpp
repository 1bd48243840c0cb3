// PNG decoding: critical chunks' CRCs checked, the zlib stream inflated (stored, fixed and dynamic Huffman
// blocks), the rows unfiltered, every colour type at 8 bits (16 bits keep their high byte; palettes and grey
// also at 1, 2 and 4), palette transparency; interlaced files are refused. Every read is bounds checked: a
// damaged file gives kCorrupt, never a read past its end.
#include "dalib/web/da_png_decode.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "dalib/da_error.h"
#include "dalib/web/da_deflate_tables.h"

namespace {

// Reads deflate's bit stream, least significant bit of each byte first. Running out of input sets
// failed and yields zeros from then on, so callers may read several fields and test failed once
// afterwards.
struct BitReader {
  const unsigned char* data;
  size_t size, at = 0;
  uint32_t bits = 0;
  int count = 0;
  bool failed = false;

  // Each byte is loaded above the bits still held, so earlier bits come out first; n must stay
  // below 32, and callers here ask for at most 13. Example: from byte 0xB4, Take(3) gives 4 and
  // keeps 0x16 with count 5.
  uint32_t Take(int n) {
    while (count < n) {
      if (at >= size) {
        failed = true;
        return 0;
      }
      bits |= uint32_t{data[at++]} << count;
      count += 8;
    }
    uint32_t value = bits & ((uint32_t{1} << n) - 1);
    bits >>= n;
    count -= n;
    return value;
  }
};

// A canonical Huffman code: counts per length and the symbols in code order.
struct Huffman {
  // counts[len] is how many symbols have a code of length len; counts[0] is cleared so that unused
  // symbols get no code.
  uint16_t counts[16] = {};
  std::vector<uint16_t> symbols;

  // Places the symbols sorted by code length and then by value, which is canonical code order.
  // offsets[len] is where that length's symbols begin. Example: lengths {2,1,3,3} give symbols
  // {1,0,2,3}.
  bool Build(const uint8_t* lengths, int n) {
    memset(counts, 0, sizeof counts);
    for (int i = 0; i < n; ++i)
      ++counts[lengths[i]];
    counts[0] = 0;
    uint16_t offsets[16] = {};
    for (int len = 1; len < 16; ++len)
      offsets[len] = static_cast<uint16_t>(offsets[len - 1] + counts[len - 1]);
    symbols.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
      if (lengths[i]) symbols[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    return true;
  }

  // Huffman codes are packed most significant bit first, so one bit is added per step. first is
  // the first code of length len, and index is where that length's symbols start. With the example
  // above, bits 1,0 reach length 2 with code 2 and first 2, giving symbols[1] = 0. The result is
  // -1 when input ends or no code of 15 bits or fewer matches.
  int Decode(BitReader& in) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      code |= static_cast<int>(in.Take(1));
      if (in.failed) return -1;
      int count = counts[len];
      if (code - count < first) return symbols[static_cast<size_t>(index + (code - first))];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    return -1;
  }
};

// Decodes up to end-of-block symbol 256, never letting out pass limit. A match is copied a byte at
// a time, so a distance shorter than the length repeats recent output: distance 1 with length 5
// repeats the last byte five times.
bool InflateBlock(BitReader& in, const Huffman& lit, const Huffman& dist, std::vector<unsigned char>& out,
                  size_t limit) {
  for (;;) {
    int symbol = lit.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 256) {
      if (out.size() >= limit) return false;
      out.push_back(static_cast<unsigned char>(symbol));
    } else if (symbol == 256) {
      return true;
    } else {
      symbol -= 257;
      // Symbols 286 and 287 have no length.
      if (symbol >= 29) return false;
      size_t length = kDeflateLengthBase[symbol] + in.Take(kDeflateLengthExtra[symbol]);
      int d = dist.Decode(in);
      if (d < 0 || d >= 30 || in.failed) return false;
      size_t distance = kDeflateDistBase[d] + in.Take(kDeflateDistExtra[d]);
      // A distance reaching before the first output byte is refused, as is a match that would pass
      // limit.
      if (in.failed || distance > out.size() || out.size() + length > limit) return false;
      size_t from = out.size() - distance;
      for (size_t i = 0; i < length; ++i)
        out.push_back(out[from + i]);
    }
  }
}

// The zlib stream's data, at most limit bytes.
bool Inflate(const std::string& z, std::vector<unsigned char>& out, size_t limit) {
  // The low nibble of the first header byte is the compression method, and only 8 (deflate) is
  // accepted. The second byte is skipped, and the Adler-32 trailer is never read.
  if (z.size() < 2 || (static_cast<unsigned char>(z[0]) & 0x0F) != 8) return false;
  BitReader in{reinterpret_cast<const unsigned char*>(z.data()) + 2, z.size() - 2};
  for (bool last = false; !last;) {
    last = in.Take(1) != 0;
    uint32_t type = in.Take(2);
    if (in.failed) return false;
    // A stored block starts on a byte boundary. After any Take fewer than 8 bits stay buffered, so
    // clearing them drops only the padding of the current byte. Moving at by 4 passes LEN, read
    // little-endian, and NLEN, which goes unchecked.
    if (type == 0) {
      in.bits = 0;
      in.count = 0;
      if (in.at + 4 > in.size) return false;
      size_t n = in.data[in.at] | (size_t{in.data[in.at + 1]} << 8);
      in.at += 4;
      if (in.at + n > in.size || out.size() + n > limit) return false;
      out.insert(out.end(), in.data + in.at, in.data + in.at + n);
      in.at += n;
    } else if (type == 1) {
      // Fixed Huffman blocks use deflate's set code lengths: 8, 9, 7 and 8 bits for the
      // literal/length ranges, and 5 bits for all 30 distance codes.
      uint8_t lengths[288 + 30];
      for (int i = 0; i < 288; ++i)
        lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
      for (int i = 0; i < 30; ++i)
        lengths[288 + i] = 5;
      Huffman lit, dist;
      lit.Build(lengths, 288);
      dist.Build(lengths + 288, 30);
      if (!InflateBlock(in, lit, dist, out, limit)) return false;
    } else if (type == 2) {
      int nlit = static_cast<int>(in.Take(5)) + 257, ndist = static_cast<int>(in.Take(5)) + 1;
      int ncode = static_cast<int>(in.Take(4)) + 4;
      uint8_t codeLengths[19] = {};
      for (int i = 0; i < ncode; ++i)
        codeLengths[kDeflateCodeLengthOrder[i]] = static_cast<uint8_t>(in.Take(3));
      // The 5-bit fields allow up to 288 literal and 32 distance codes. The caps keep lengths,
      // sized 286 + 30, from overflowing.
      if (in.failed || nlit > 286 || ndist > 30) return false;
      Huffman codes;
      codes.Build(codeLengths, 19);
      uint8_t lengths[286 + 30] = {};
      for (int i = 0; i < nlit + ndist;) {
        int symbol = codes.Decode(in);
        if (symbol < 0) return false;
        if (symbol < 16) {
          lengths[i++] = static_cast<uint8_t>(symbol);
          continue;
        }
        // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
        // writes 11 to 138 zeros.
        int repeat = symbol == 16   ? 3 + static_cast<int>(in.Take(2))
                     : symbol == 17 ? 3 + static_cast<int>(in.Take(3))
                                    : 11 + static_cast<int>(in.Take(7));
        if (symbol == 16 && i == 0) return false;
        uint8_t value = symbol == 16 ? lengths[i - 1] : 0;
        // A run may cross from literal into distance lengths but never past their end.
        if (in.failed || i + repeat > nlit + ndist) return false;
        while (repeat--)
          lengths[i++] = value;
      }
      Huffman lit, dist;
      lit.Build(lengths, nlit);
      dist.Build(lengths + nlit, ndist);
      if (!InflateBlock(in, lit, dist, out, limit)) return false;
    } else {
      return false;
    }
  }
  return true;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Picks whichever of left a, above b and upper-left c is nearest to a + b - c, with ties going to
// a, then b. Example: a=10, b=20, c=15 gives p=15, and c wins with distance 0.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

// The table is built on the first call. It sits in a struct so that the lambda can return the
// array by value. Inverting crc on entry and exit lets a second call continue from the first
// call's result.
uint32_t DaCrc32(const unsigned char* bytes, size_t length, uint32_t crc) {
  static const auto table = [] {
    struct Table {
      uint32_t entries[256];
    } t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.entries[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < length; ++i)
    crc = table.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

DaImageResult DaPngDecode(const std::string& bytes, DaBitmap& bitmap) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // 33 bytes are the signature plus a whole IHDR chunk (13 data bytes and 12 of framing). IHDR
  // must come first, and its fields are read at fixed offsets before the chunk loop checks its
  // CRC.
  if (bytes.size() < 33 || memcmp(p, "\x89PNG\r\n\x1a\n", 8) != 0) return DaImageResult::kNotAnImage;
  if (memcmp(p + 12, "IHDR", 4) != 0) return DaImageResult::kCorrupt;
  int64_t width = BigEndian32(p + 16), height = BigEndian32(p + 20);
  int depth = p[24], colour = p[25], interlace = p[28];
  if (width < 1 || height < 1 || width > kDaImageMaxSide || height > kDaImageMaxSide ||
      width * height > kDaImageMaxPixels)
    return DaImageResult::kTooLarge;
  // Channels per PNG colour type; types 1 and 5 do not exist and hold 0. colour > 6 is tested
  // before kChannels is indexed.
  static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  bool depthOk =
      depth == 8 || depth == 16 || ((colour == 0 || colour == 3) && (depth == 1 || depth == 2 || depth == 4));
  if (colour > 6 || kChannels[colour] == 0 || !depthOk || interlace != 0 || (colour == 3 && depth == 16))
    return DaImageResult::kCorrupt;
  std::string z;
  // Palette entries default to opaque black, so an index past PLTE still reads. tRNS is applied
  // only to palette images.
  unsigned char palette[256][4] = {};
  for (int i = 0; i < 256; ++i)
    palette[i][3] = 255;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    uint32_t n = BigEndian32(p + at);
    // at + 12 is within the file, so this test cannot overflow. It ensures the n data bytes and
    // the CRC after them are present.
    if (n > bytes.size() - at - 12) return DaImageResult::kCorrupt;
    const unsigned char* type = p + at + 4;
    const unsigned char* body = p + at + 8;
    // A critical chunk (upper-case first letter) must be whole, as the native reader insists.
    bool critical = type[0] >= 'A' && type[0] <= 'Z';
    if (critical && DaCrc32(type, n + 4) != BigEndian32(body + n)) return DaImageResult::kCorrupt;
    if (memcmp(type, "IDAT", 4) == 0) z.append(reinterpret_cast<const char*>(body), n);
    if (memcmp(type, "PLTE", 4) == 0)
      for (uint32_t i = 0; i < n / 3 && i < 256; ++i)
        memcpy(palette[i], body + 3 * i, 3);
    if (memcmp(type, "tRNS", 4) == 0 && colour == 3)
      for (uint32_t i = 0; i < n && i < 256; ++i)
        palette[i][3] = body[i];
    if (memcmp(type, "IEND", 4) == 0) break;
    at += 12 + n;
  }
  int channels = kChannels[colour];
  // Filters step back by whole bytes, at least one for packed pixels. Example: width 5 at palette
  // depth 2 gives rowBytes (10 + 7) / 8 = 2.
  size_t bitsPerPixel = static_cast<size_t>(channels) * depth;
  size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
  size_t pixelBytes = std::max<size_t>(1, bitsPerPixel / 8);
  std::vector<unsigned char> raw;
  // Each row has one filter byte in front. Inflate fails past need and the size test fails short
  // of it, so the data must inflate to exactly need bytes.
  size_t need = (rowBytes + 1) * static_cast<size_t>(height);
  if (!Inflate(z, raw, need) || raw.size() < need) return DaImageResult::kCorrupt;
  // Unfilter in place, row by row.
  for (int64_t y = 0; y < height; ++y) {
    // Rows are rebuilt top-down, so the row above is already unfiltered; outside the image, a, b
    // and c are 0. The cast to unsigned char makes the sum wrap modulo 256.
    unsigned char* row = raw.data() + y * (rowBytes + 1);
    unsigned char* line = row + 1;
    const unsigned char* above = y > 0 ? raw.data() + (y - 1) * (rowBytes + 1) + 1 : nullptr;
    int filter = row[0];
    for (size_t i = 0; i < rowBytes; ++i) {
      int a = i >= pixelBytes ? line[i - pixelBytes] : 0, b = above ? above[i] : 0;
      int c = above && i >= pixelBytes ? above[i - pixelBytes] : 0;
      int add = filter == 0   ? 0
                : filter == 1 ? a
                : filter == 2 ? b
                : filter == 3 ? (a + b) / 2
                : filter == 4 ? Paeth(a, b, c)
                              : -1;
      if (add < 0) return DaImageResult::kCorrupt;
      line[i] = static_cast<unsigned char>(line[i] + add);
    }
  }
  // DaBitmapCreate reports failure by throwing DaError, which is answered as kTooLarge.
  try {
    DaBitmapCreate(bitmap, static_cast<int32_t>(width), static_cast<int32_t>(height), 0);
  } catch (const DaError&) {
    return DaImageResult::kTooLarge;
  }
  // 16-bit samples are big-endian, so px[k * step] is each sample's high byte.
  size_t step = depth == 16 ? 2 : 1;  // 16 bits: the high byte
  for (int64_t y = 0; y < height; ++y) {
    const unsigned char* line = raw.data() + y * (rowBytes + 1) + 1;
    uint32_t* out = bitmap.pixels + static_cast<size_t>(y) * bitmap.pixelsPerRow;
    for (int64_t x = 0; x < width; ++x) {
      unsigned r, g, b, a = 255;
      if (depth < 8) {
        size_t bit = static_cast<size_t>(x) * depth;
        // Packed pixels fill each byte from its high bits. Example: depth 2 at x=5 gives bit 10,
        // byte 1, shift 4. Grey is scaled to 0..255, so value 2 at depth 2 becomes 170.
        unsigned v = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        if (colour == 3) {
          r = palette[v][0], g = palette[v][1], b = palette[v][2], a = palette[v][3];
        } else {
          r = g = b = v * 255 / ((1u << depth) - 1);
        }
      } else {
        const unsigned char* px = line + static_cast<size_t>(x) * channels * step;
        switch (colour) {
          case 0:
            r = g = b = px[0];
            break;
          case 2:
            r = px[0], g = px[step], b = px[2 * step];
            break;
          case 3:
            r = palette[px[0]][0], g = palette[px[0]][1], b = palette[px[0]][2], a = palette[px[0]][3];
            break;
          case 4:
            r = g = b = px[0], a = px[step];
            break;
          default:
            r = px[0], g = px[step], b = px[2 * step], a = px[3 * step];
            break;
        }
      }
      // Alpha goes in the top byte and colours are premultiplied with rounding: r=200 and a=128
      // give 25727 / 255 = 100.
      out[x] = (a << 24) | ((r * a + 127) / 255 << 16) | ((g * a + 127) / 255 << 8) | ((b * a + 127) / 255);
    }
  }
  return DaImageResult::kOk;
}
