#include "dalib/da_image.h"

#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
#include "dalib/da_gfx_libs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dalib/da_error.h"
#include "dalib/da_file.h"
#include "dalib/da_log.h"

namespace {

bool WithinCap(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= kDaImageMaxSide && h <= kDaImageMaxSide && w * h <= kDaImageMaxPixels;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

DaImageResult CapFailure(int64_t w, int64_t h) {
  DaLog("DaImage.Load: %lldx%lld pixels is beyond the cap of %dx%d (%lld pixels).", static_cast<long long>(w),
        static_cast<long long>(h), kDaImageMaxSide, kDaImageMaxSide,
        static_cast<long long>(kDaImageMaxPixels));
  return DaImageResult::kTooLarge;
}

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  return fread(data, 1, length, static_cast<FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                       : CAIRO_STATUS_READ_ERROR;
}

// Decoded from the open file (never reopened by name, which could by then be another file).
DaImageResult LoadPng(FILE* file, const unsigned char* head, DaBitmap& bitmap) {
  // IHDR follows the signature: length, "IHDR", width, height.
  if (memcmp(head + 12, "IHDR", 4) != 0) return DaImageResult::kCorrupt;
  int64_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
  if (!WithinCap(w, h)) return CapFailure(w, h);
  rewind(file);
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadBytes, file);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return DaImageResult::kCorrupt;
  }
  DaBitmapCreate(bitmap, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), 0);
  cairo_set_source_surface(bitmap.context, image, 0, 0);
  cairo_set_operator(bitmap.context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(bitmap.context);
  cairo_set_operator(bitmap.context, CAIRO_OPERATOR_OVER);
  cairo_surface_destroy(image);
  DaBitmapGetImage(bitmap);
  return DaImageResult::kOk;
}

struct JpegError {
  jpeg_error_mgr base;
  jmp_buf jump;
};

void JpegFail(j_common_ptr info) {
  longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// A damaged file is an error of ours to report, never a line of libjpeg's on stderr.
void JpegMessage(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  DaLog("DaImage.Load: %s", text);
}

// A stream cut short would leave grey rows: that warning counts as damage; others are logged.
void JpegWarning(j_common_ptr info, int level) {
  if (level >= 0) return;
  JpegMessage(info);
  if (info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

// Decodes scanlines straight into the bitmap; kept free of C++ objects with destructors because
// libjpeg reports errors by longjmp.
DaImageResult LoadJpeg(FILE* file, DaBitmap& bitmap) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegFail;
  error.base.output_message = JpegMessage;
  error.base.emit_message = JpegWarning;
  // Set after setjmp and read after the longjmp: only a volatile local keeps its value there.
  unsigned char* volatile row = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    free(row);
    DaBitmapRelease(bitmap);
    return DaImageResult::kCorrupt;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if (!WithinCap(info.image_width, info.image_height)) {
    int64_t w = info.image_width, h = info.image_height;
    jpeg_destroy_decompress(&info);
    return CapFailure(w, h);
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  DaBitmapCreate(bitmap, static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height),
                 0);
  row = static_cast<unsigned char*>(malloc(static_cast<size_t>(info.output_width) * 3));
  if (!row) longjmp(error.jump, 1);
  while (info.output_scanline < info.output_height) {
    uint32_t* out = bitmap.pixels + static_cast<size_t>(info.output_scanline) * bitmap.pixelsPerRow;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&info, rows, 1);
    for (JDIMENSION x = 0; x < info.output_width; ++x)
      out[x] = 0xFF000000u | (uint32_t{row[3 * x]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  free(row);
  DaBitmapReleaseImage(bitmap);
  return DaImageResult::kOk;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

DaImageResult DaImageLoad(const char* path, DaBitmap& bitmap) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO must not hang the open
  if (fd < 0) return DaImageResult::kNotFound;
  return DaImageLoadFrom(fd, bitmap);
}

DaImageResult DaImageLoadFrom(int fd, DaBitmap& bitmap) {
  // Only a regular file is a picture: a FIFO or a device could block or never end.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return DaImageResult::kNotAnImage;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    return DaImageResult::kNotFound;
  }
  unsigned char head[24] = {};
  size_t got = fread(head, 1, sizeof head, file);
  DaImageResult result = DaImageResult::kNotAnImage;
  try {
    if (got >= 24 && memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) {
      result = LoadPng(file, head, bitmap);
    } else if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
      rewind(file);
      result = LoadJpeg(file, bitmap);
    }
  } catch (const DaError&) {
    DaBitmapRelease(bitmap);
    result = DaImageResult::kTooLarge;
  }
  fclose(file);
  return result;
}

bool DaImageEncodePng(DaBitmap& bitmap, std::string& out) {
  cairo_surface_t* image = DaBitmapGetImage(bitmap);
  if (!image) return false;
  out.clear();
  return cairo_surface_write_to_png_stream(image, AppendBytes, &out) == CAIRO_STATUS_SUCCESS;
}
