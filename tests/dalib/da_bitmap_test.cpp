/*
 * Tests for bitmap memory layout and pixel access, for image loading and saving through DaImage,
 * and for the async queue and mutex. DaBitmapCreate fills in the row and size fields, and
 * DaBitmapRelease must leave the bitmap invalid. The image tests write files into a temporary
 * directory that the DaImageTest fixture creates and removes. Each failed load must give a
 * specific DaImageResult and leave the target bitmap invalid.
 */
#include "dalib/da_bitmap.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "dalib/da_async.h"
#include "dalib/da_error.h"
#include "dalib/da_image.h"
#include "dalib/da_log.h"

namespace {

// The expected result of one DaBitmapCreate call: the inputs, then the row width in bytes and in
// pixels, the total byte size and the format.
struct Layout {
  int w, h, flags;
  int bytesPerRow, pixelsPerRow, byteSize, format;
};

}  // namespace

TEST(DaBitmap, CreateLayouts) {
  // Rows are padded to a multiple of 64 bytes unless kDaBitmapNoPadding is set. For example, 10
  // pixels at 4 bytes is 40 bytes, padded to 64 bytes, or 16 pixels. 16-bit pixels take 2 bytes,
  // so 64 bytes holds 32 pixels. Without alpha a pixel still takes 4 bytes, so 17 pixels need 68
  // bytes, padded to 128.
  const Layout cases[] = {
      {10, 1, 0, 64, 16, 64, kDaFormatPremultiplied},
      {10, 1, kDaBitmapNoPadding, 40, 10, 40, kDaFormatPremultiplied},
      {3, 2, kDaBitmap16Bit, 64, 32, 128, kDaFormat16},
      {17, 3, kDaBitmapNoAlpha, 128, 32, 384, kDaFormatNoAlpha},
  };
  for (const Layout& c : cases) {
    DaBitmap b;
    DaBitmapCreate(b, c.w, c.h, c.flags);
    EXPECT_EQ(b.bytesPerRow, c.bytesPerRow) << c.w << "x" << c.h << " flags " << c.flags;
    EXPECT_EQ(b.pixelsPerRow, c.pixelsPerRow);
    EXPECT_EQ(b.byteSize, c.byteSize);
    EXPECT_EQ(b.format, c.format);
    // Padded bitmaps must start on a 64-byte boundary; unpadded ones only on a 4-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.pixels) % (c.flags & kDaBitmapNoPadding ? 4 : 64), 0u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(b.pixels);
    // New pixel memory must be all zero, including the padding bytes.
    for (int i = 0; i < b.byteSize; ++i)
      ASSERT_EQ(bytes[i], 0);
    DaBitmapRelease(b);
    EXPECT_FALSE(DaBitmapIsValid(b));
  }
}

TEST(DaBitmap, RefusesSizesItCannotHold) {
  DaBitmap b;
  // Zero, negative, too-wide and too-large sizes must each throw DaError and leave b invalid.
  for (auto [w, h] : {std::pair{0, 10}, {-5, 5}, {40000, 1}, {30000, 30000}}) {
    EXPECT_THROW(DaBitmapCreate(b, w, h, 0), DaError) << w << "x" << h;
    EXPECT_FALSE(DaBitmapIsValid(b));
  }
}

TEST(DaBitmap, GetPixelReadsBothFormats) {
  DaBitmap b;
  DaBitmapCreate(b, 3, 2, kDaBitmap16Bit);
  // Writes an all-ones 16-bit pixel at column 1 of row 1; pixelsPerRow, not width, sets the row
  // stride.
  reinterpret_cast<uint16_t*>(b.pixels)[b.pixelsPerRow + 1] = 0xFFFF;
  DaPixel p = DaBitmapGetPixel(b, 1, 1);
  // Per these expectations, an all-ones 16-bit pixel reads back as 248 for each colour and 128 for
  // alpha.
  EXPECT_EQ(p.r, 248);
  EXPECT_EQ(p.g, 248);
  EXPECT_EQ(p.b, 248);
  EXPECT_EQ(p.a, 128);
  // Recreates b as a 4x4 bitmap in the default format, which comes with a cairo context to draw
  // into.
  DaBitmapCreate(b, 4, 4, 0);
  // Painting through cairo lands at the same row: memory row 0 is the top.
  cairo_set_source_rgb(b.context, 1, 0, 0);
  cairo_rectangle(b.context, 2, 0, 1, 1);
  cairo_fill(b.context);
  p = DaBitmapGetPixel(b, 2, 0);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.a, 255);
  // The bottom row was never painted, so it stays at its zeroed, transparent value.
  EXPECT_EQ(DaBitmapGetPixel(b, 2, 3).a, 0);
  DaBitmapRelease(b);
}

TEST(DaBitmap, FlipVerticalSwapsOuterRows) {
  DaBitmap b;
  DaBitmapCreate(b, 2, 3, 0);
  for (int y = 0; y < 3; ++y)
    b.pixels[y * b.pixelsPerRow] = 0xFF000000u | static_cast<uint32_t>(y + 1);
  DaBitmapFlipVertical(b);
  EXPECT_EQ(b.pixels[0] & 0xFF, 3u);
  EXPECT_EQ(b.pixels[b.pixelsPerRow] & 0xFF, 2u);
  EXPECT_EQ(b.pixels[2 * b.pixelsPerRow] & 0xFF, 1u);
  DaBitmapRelease(b);
}

class DaImageTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX with a unique name and creates the directory, giving each test its
  // own folder.
  std::string dir = [] {
    char pattern[] = "/tmp/daimageXXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  // Removes the directory and every file the test wrote in it.
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  // Writes bytes to a file named name in the test directory and returns its path.
  std::string Write(const char* name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(DaImageTest, PngRoundTripKeepsPixelsUpright) {
  DaBitmap b;
  DaBitmapCreate(b, 5, 4, 0);
  cairo_set_source_rgb(b.context, 0, 0, 1);
  cairo_rectangle(b.context, 0, 0, 5, 1);  // the top row blue
  cairo_fill(b.context);
  std::string path = dir + "/a.png";
  ASSERT_TRUE(DaImageSavePng(b, path.c_str()));
  DaBitmap c;
  ASSERT_EQ(DaImageLoad(path.c_str(), c), DaImageResult::kOk);
  EXPECT_EQ(c.width, 5);
  EXPECT_EQ(c.height, 4);
  // The blue top row must still be at y = 0 after the save and load, so neither step flips the
  // rows.
  EXPECT_EQ(DaBitmapGetPixel(c, 4, 0).b, 255);
  EXPECT_EQ(DaBitmapGetPixel(c, 4, 3).a, 0);
  std::string png;
  ASSERT_TRUE(DaImageEncodePng(b, png));
  // Truncated and foreign files are refused, never half-read.
  EXPECT_EQ(DaImageLoad(Write("cut.png", png.substr(0, png.size() / 2)).c_str(), c), DaImageResult::kCorrupt);
  EXPECT_EQ(DaImageLoad(Write("text.png", "hello, not a picture").c_str(), c), DaImageResult::kNotAnImage);
  EXPECT_EQ(DaImageLoad((dir + "/missing.png").c_str(), c), DaImageResult::kNotFound);
  // Bytes that begin like a JPEG header but stop early must count as corrupt rather than as not an
  // image.
  EXPECT_EQ(DaImageLoad(Write("cut.jpg", "\xFF\xD8\xFF\xE0\x00\x10JFIF").c_str(), c),
            DaImageResult::kCorrupt);
  DaBitmapRelease(b);
  DaBitmapRelease(c);
}

// A w x h JPEG of one colour, written with libjpeg itself.
std::string SolidJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer into out and sets size; the bytes are copied out before
  // out is freed.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // A high quality setting keeps the lossy error small, within the tolerance JpegLoadsOpaque
  // allows.
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::string row;
  for (int x = 0; x < w; ++x)
    row += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  // The same row buffer is sent for every scanline until next_scanline reaches the height, so the
  // whole image is one colour.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row.data())};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

TEST_F(DaImageTest, JpegLoadsOpaque) {
  DaBitmap c;
  ASSERT_EQ(DaImageLoad(Write("a.jpg", SolidJpeg(24, 16, 250, 10, 10)).c_str(), c), DaImageResult::kOk);
  EXPECT_EQ(c.width, 24);
  EXPECT_EQ(c.height, 16);
  DaPixel p = DaBitmapGetPixel(c, 12, 8);
  // JPEG is lossy, so colours are compared with a tolerance of 6 rather than exactly.
  EXPECT_NEAR(p.r, 250, 6);
  EXPECT_NEAR(p.g, 10, 6);
  // JPEG has no alpha channel, so the loaded pixels must be fully opaque.
  EXPECT_EQ(p.a, 255);
  std::string jpeg = SolidJpeg(24, 16, 0, 0, 0);
  EXPECT_EQ(DaImageLoad(Write("cut.jpg", jpeg.substr(0, jpeg.size() / 3)).c_str(), c),
            DaImageResult::kCorrupt);
  // The failed load must leave c invalid, even though c held a good image just before.
  EXPECT_FALSE(DaBitmapIsValid(c));
  DaBitmapRelease(c);
}

TEST_F(DaImageTest, HugePngHeaderIsRefusedBeforeDecoding) {
  // A 20000 x 20000 header with no pixel data behind it.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // Width and height are big-endian 0x4E20 each, followed by bit depth 8, colour type 6 and three
  // zero bytes.
  png += std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00\x00", 13);
  png += std::string(4, '\0');
  DaBitmap c;
  // The size in the header alone must be enough for the loader to return kTooLarge.
  EXPECT_EQ(DaImageLoad(Write("big.png", png).c_str(), c), DaImageResult::kTooLarge);
  EXPECT_FALSE(DaBitmapIsValid(c));
}

TEST(DaAsync, QueueRunsWorkInOrder) {
  DaAsyncQueue queue;
  // rfind with a start position of 0 only matches at the start, so this checks that the label
  // begins with the prefix.
  EXPECT_EQ(std::string(queue.Label()).rfind("Larkspur.DaLib.Queue", 0), 0u);
  std::string order;
  for (char c : std::string("abc"))
    queue.Post([&order, c] { order += c; });
  queue.Drain();
  EXPECT_EQ(order, "abc");
}

// The label's number is the one rand() a queue draws when it is made, whenever it is asked for.
TEST(DaAsync, QueueLabelIsTheRandDrawnAtConstruction) {
  // Reseeding with the same value replays the same rand() sequence, so first is the value the
  // queue will draw.
  srand(7);
  int first = rand(), second = rand();
  srand(7);
  DaAsyncQueue queue;
  // The next rand() after construction gives the second value, so constructing the queue used
  // exactly one draw.
  EXPECT_EQ(rand(), second);
  char expected[256];
  // first is divided by 2^31 and multiplied by 1000, which puts it below 1000 whenever rand()
  // stays under 2^31.
  snprintf(expected, sizeof expected, "Larkspur.DaLib.Queue%f", first / 2147483648.0 * 1000);
  EXPECT_EQ(queue.Label(), expected);
}

TEST(DaAsync, MutexLogsOnlyWhenItWaits) {
  char* text = nullptr;
  size_t size = 0;
  // The log is captured in memory; size only updates after fflush, so it is read after the flush.
  FILE* log = open_memstream(&text, &size);
  DaSetLogSink(log);
  DaAsyncMutex mutex;
  mutex.Lock();
  mutex.Lock();  // recursive: the owner does not wait
  mutex.Unlock();
  mutex.Unlock();
  fflush(log);
  EXPECT_EQ(size, 0u);
  std::thread holder([&] {
    mutex.Lock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    mutex.Unlock();
  });
  // The sleep gives holder time to take the lock first, so this Lock has to wait and writes both
  // log lines.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  mutex.Lock();
  mutex.Unlock();
  holder.join();
  // The log sink is reset before the stream is closed.
  DaSetLogSink(nullptr);
  fclose(log);
  EXPECT_EQ(std::string(text), "DaAsyncMutex.Lock: waiting...\nDaAsyncMutex.Lock: finally locked.\n");
  free(text);
}
