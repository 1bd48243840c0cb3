// The browser build's PNG writer, compiled natively: every file it writes must read back with
// zlib (CRCs, the zlib stream and its Adler-32), with the native reader and with our own reader,
// pixel for pixel, and be far smaller than the raw rows where the picture allows.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dalib/da_bitmap.h"
#include "dalib/da_image.h"
#include "dalib/web/da_deflate.h"
#include "dalib/web/da_png_decode.h"
#include "dalib/web/da_png_encode.h"

namespace {

// Sizes the output one byte larger than expected, so longer output shows up as a wrong length; a
// zlib failure returns an error text that cannot match the expected bytes.
std::string Inflated(const std::string& z, size_t expected) {
  std::string out(expected + 1, '\0');
  uLongf length = static_cast<uLongf>(out.size());
  int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                          reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
  if (status != Z_OK) return "zlib error " + std::to_string(status);
  out.resize(length);
  return out;
}

std::string Bytes(const std::function<unsigned char(size_t)>& at, size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>(at(i));
  return s;
}

TEST(DaDeflate, RoundTripsThroughZlib) {
  // A fixed seed makes the noise and the skewed cases the same on every run.
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < 300000)
    text += "10 PRINT \"HELLO\" : GOTO " + std::to_string(rng() % 1000) + "\n";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"three bytes", "abc"},
      {"zeros", std::string(1 << 20, '\0')},
      {"noise", Bytes([&](size_t) { return static_cast<unsigned char>(rng()); }, 200000)},
      {"text", text},
      {"period 4", Bytes([](size_t i) { return static_cast<unsigned char>(i % 4 * 60); }, 100000)},
      // Repeats exactly one window back, and one byte beyond it.
      {"window",
       [&] {
         // The second copy of the block sits exactly 32768 bytes back; the final copy follows
         // 32769 fresh bytes, so no earlier copy is in reach.
         std::string block = Bytes([&](size_t) { return static_cast<unsigned char>(rng()); }, 32768);
         return block + block + Bytes([&](size_t) { return static_cast<unsigned char>(rng()); }, 32769) +
                block;
       }()},
      // Few symbols of very uneven counts: a Huffman tree deeper than 15 must be cut down.
      {"skewed", Bytes(
                     [&](size_t) {
                       // Counts trailing one bits up to 30, so symbol k*8 turns up with chance
                       // about 2^-(k+1), and the rarest symbols would need codes longer than 15
                       // bits.
                       int k = 0;
                       for (uint32_t r = rng(); r & 1 && k < 30; r >>= 1)
                         ++k;
                       return static_cast<unsigned char>(k * 8);
                     },
                     1 << 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string z;
    // Compresses into z; the result must inflate back byte for byte and stay within 10 bytes per
    // 65535-byte block plus 6 for the zlib header and Adler-32.
    DaZlibCompress(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), z);
    EXPECT_EQ(Inflated(z, c.bytes.size()), c.bytes);
    // Nothing grows by more than the stored blocks' headers.
    EXPECT_LE(z.size(), c.bytes.size() + 10 * (c.bytes.size() / 65535 + 1) + 6);
  }
}

TEST(DaDeflate, Adler32MatchesZlib) {
  std::string bytes(100000, '\xFF');  // the largest sums, past the 5552 bytes between reductions
  // Lengths straddle 5552 to cover the reduction step; 0 checks the starting value, and adler32(0,
  // nullptr, 0) gives zlib's own start.
  for (size_t n : {size_t{0}, size_t{1}, size_t{5552}, size_t{5553}, bytes.size()}) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(DaAdler32(p, n), adler32(adler32(0, nullptr, 0), p, static_cast<uInt>(n))) << n;
  }
}

// A premultiplied bitmap of the given size whose pixel (x, y) is argb(x, y) (un-premultiplied).
DaBitmap Picture(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& argb,
                 int32_t flags = 0) {
  DaBitmap b;
  DaBitmapCreate(b, width, height, flags);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = argb(x, y), a = p >> 24;
      // Premultiplies each channel with rounding: for a channel of 255 at alpha 128,
      // (255*128+127)/255 = 128.
      auto pre = [&](int shift) { return (((p >> shift) & 255) * a + 127) / 255 << shift; };
      b.pixels[static_cast<size_t>(y) * b.pixelsPerRow + x] =
          flags & kDaBitmapNoAlpha ? p | 0xFF000000u : (a << 24) | pre(16) | pre(8) | pre(0);
    }
  DaBitmapReleaseImage(b);
  return b;
}

// Chunk types in file order, every IDAT payload joined into one stream, the IHDR payload, and
// whether every CRC matched.
struct Chunks {
  std::vector<std::string> types;
  std::string idat, ihdr;
  bool crcsGood = true;
};

Chunks ReadChunks(const std::string& png) {
  Chunks c;
  // Starts past the 8-byte signature; each chunk takes 12+n bytes: length, type, n data bytes and
  // CRC.
  for (size_t at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data()) + at;
    uint32_t n = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    // Written as a subtraction so that a huge length cannot overflow the sum; the walk stops at a
    // chunk that runs past the end.
    if (n > png.size() - at - 12) break;
    uint32_t stored =
        uint32_t{p[8 + n]} << 24 | uint32_t{p[9 + n]} << 16 | uint32_t{p[10 + n]} << 8 | p[11 + n];
    // The CRC covers the type and the data, n+4 bytes from p+4.
    c.crcsGood = c.crcsGood && crc32(0, p + 4, n + 4) == stored;
    c.types.emplace_back(png, at + 4, 4);
    if (c.types.back() == "IDAT") c.idat.append(png, at + 8, n);
    if (c.types.back() == "IHDR") c.ihdr.assign(png, at + 8, n);
    at += 12 + n;
  }
  return c;
}

class DaPngEncodeTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/brindle-png-encode-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Every reader takes the file and finds exactly the bitmap's pixels.
  void ExpectReadsBack(const DaBitmap& b, const std::string& png) {
    ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    Chunks c = ReadChunks(png);
    EXPECT_TRUE(c.crcsGood);
    EXPECT_EQ(c.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // RGB where no pixel is transparent, as natively; else RGBA.
    bool opaque = true;
    // A kDaFormatNoAlpha bitmap counts as opaque without scanning its pixels.
    for (int32_t y = 0; y < b.height && opaque && b.format != kDaFormatNoAlpha; ++y)
      opaque = std::all_of(b.pixels + static_cast<size_t>(y) * b.pixelsPerRow,
                           b.pixels + static_cast<size_t>(y) * b.pixelsPerRow + b.width,
                           [](uint32_t p) { return p >> 24 == 255; });
    // IHDR bytes from offset 8: bit depth 8, colour type 2 (RGB) or 6 (RGBA), then compression,
    // filter and interlace all 0.
    EXPECT_EQ(c.ihdr.substr(8), std::string(opaque ? "\x08\x02\x00\x00\x00" : "\x08\x06\x00\x00\x00", 5));
    // One filter byte per row plus 3 or 4 bytes per pixel; a 360-wide RGB row is 1081 bytes.
    size_t rows = (1 + (opaque ? 3 : 4) * static_cast<size_t>(b.width)) * b.height;
    EXPECT_EQ(Inflated(c.idat, rows).size(), rows);

    auto samePixels = [&](const DaBitmap& read, const char* reader) {
      ASSERT_EQ(read.width, b.width) << reader;
      ASSERT_EQ(read.height, b.height) << reader;
      for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
          uint32_t want = b.pixels[static_cast<size_t>(y) * b.pixelsPerRow + x];
          // The readers give full alpha for a bitmap without alpha, whatever its top byte holds.
          if (b.format == kDaFormatNoAlpha) want |= 0xFF000000u;
          uint32_t got = read.pixels[static_cast<size_t>(y) * read.pixelsPerRow + x];
          ASSERT_EQ(got, want) << reader << " at " << x << "," << y;
        }
    };
    DaBitmap ours;
    // Our decoder reads the bytes from memory; the native loader below reads them from a file in
    // the test's folder.
    ASSERT_EQ(DaPngDecode(png, ours), DaImageResult::kOk);
    samePixels(ours, "our reader");
    DaBitmapRelease(ours);
    std::string path = dir + "/p.png";
    std::ofstream(path, std::ios::binary) << png;
    DaBitmap native;
    ASSERT_EQ(DaImageLoad(path.c_str(), native), DaImageResult::kOk);
    samePixels(native, "native reader");
    DaBitmapRelease(native);
  }
};

TEST_F(DaPngEncodeTest, PicturesReadBackExactly) {
  std::mt19937 rng(11);
  struct Case {
    const char* name;
    int32_t width, height;
    std::function<uint32_t(int32_t, int32_t)> argb;
    size_t mostBytes;  // an upper bound on the file, where the picture compresses
    int32_t flags = 0;
  } cases[] = {
      {"flat", 360, 656, [](int32_t, int32_t) { return 0xFF203040u; }, 3000},
      {"noise", 200, 150, [&](int32_t, int32_t) { return static_cast<uint32_t>(rng()) | 0xFF000000u; },
       200 * 150 * 4 + 200},
      {"noise with alpha", 64, 64, [&](int32_t, int32_t) { return static_cast<uint32_t>(rng()); },
       64 * 64 * 4 + 200},
      {"horizontal gradient", 300, 200,
       [](int32_t x, int32_t) { return 0xFF000000u | (x * 255 / 299) * 0x010101u; }, 3000},
      {"vertical gradient", 300, 200,
       [](int32_t, int32_t y) { return 0xFF000000u | (y & 255) << 16 | (255 - y) << 8; }, 3000},
      {"diagonal", 256, 256,
       [](int32_t x, int32_t y) { return 0xFF000000u | ((x + y) & 255) << 8 | (x ^ y); }, 30000},
      {"alpha ramp", 256, 64,
       [](int32_t x, int32_t y) { return uint32_t(x) << 24 | (y * 4) << 16 | 0x80FFu; }, 20000},
      {"transparent", 50, 50, [](int32_t, int32_t) { return 0x00FFFFFFu; }, 300},
      {"one pixel", 1, 1, [](int32_t, int32_t) { return 0x80FF0000u; }, 100},
      {"tall", 1, 5000, [](int32_t, int32_t y) { return 0xFF000000u | (y % 7) * 30; }, 2000},
      {"wide", 5000, 1, [](int32_t x, int32_t) { return 0xFF000000u | (x % 7) * 30 << 8; }, 2000},
      {"opaque format", 100, 100, [](int32_t x, int32_t y) { return 0x00000000u | x << 16 | y; }, 5000,
       kDaBitmapNoAlpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DaBitmap b = Picture(c.width, c.height, c.argb, c.flags);
    std::string png;
    ASSERT_TRUE(DaPngEncode(b, png));
    ExpectReadsBack(b, png);
    // Only the compressible cases have a tight bound; noise may take the raw size plus 200.
    EXPECT_LE(png.size(), c.mostBytes);
    DaBitmapRelease(b);
  }
}

// The largest picture a reader takes: within bounded time, and a flat one in a few KB.
TEST_F(DaPngEncodeTest, LargestPictureReadsBack) {
  // kDaImageMaxSide wide and as many rows as kDaImageMaxPixels allows; the blue channel repeats
  // every 8 pixels.
  DaBitmap b = Picture(
      kDaImageMaxSide, static_cast<int32_t>(kDaImageMaxPixels / kDaImageMaxSide),
      [](int32_t x, int32_t y) { return 0xFF000000u | (y & 0xFF) << 16 | (x >> 5) << 8 | (x & 7) * 9; });
  std::string png;
  ASSERT_TRUE(DaPngEncode(b, png));
  ExpectReadsBack(b, png);
  // Under 1 MiB.
  EXPECT_LT(png.size(), size_t{1} << 20);
  DaBitmapRelease(b);
}

TEST_F(DaPngEncodeTest, RefusesWhatItCannotWrite) {
  DaBitmap b;
  std::string png;
  // A default bitmap with no pixels is refused, as is a 16-bit one below.
  EXPECT_FALSE(DaPngEncode(b, png));
  DaBitmapCreate(b, 4, 4, kDaBitmap16Bit);
  EXPECT_FALSE(DaPngEncode(b, png));
  DaBitmapRelease(b);
}

}  // namespace
