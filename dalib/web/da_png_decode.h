#pragma once
// A PNG decoder for the browser build, which has no image library: the page's own decoders
// answer asynchronously, and a sprite load cannot wait inside a time slice.

#include <cstddef>
#include <cstdint>
#include <string>

#include "dalib/da_image.h"

// Decodes PNG bytes into bitmap (premultiplied, upright), within the image caps of da_image.h.
DaImageResult DaPngDecode(const std::string& bytes, DaBitmap& bitmap);

// The CRC-32 of PNG chunks (and zlib's gzip), continuing from crc.
uint32_t DaCrc32(const unsigned char* bytes, size_t length, uint32_t crc = 0);
