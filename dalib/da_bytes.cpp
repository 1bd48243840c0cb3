/*
 * Builds and reads back flat byte streams. A growable buffer takes bytes, little-endian 32-bit
 * integers and length-prefixed strings. A reader walks a borrowed block with a position and checks
 * each read against the size. Either kind of failure raises DaError: 12 when the buffer cannot
 * grow, or kDaErrorInvalidData when the reader's bytes are short or malformed.
 */
#include "dalib/da_bytes.h"

#include <cstdlib>
#include <cstring>

#include "dalib/da_error.h"
#include "dalib/da_log.h"

DaByteBuffer::~DaByteBuffer() {
  free(data);
}

void Init(DaByteBuffer& buffer, int32_t capacity, int32_t growBy) {
  // Any earlier block is freed before the new growth step and capacity take effect.
  Free(buffer);
  buffer.growBy = growBy;
  Reserve(buffer, capacity);
}

void Reserve(DaByteBuffer& buffer, int32_t n) {
  if (n < 0) throw DaError(12);
  if (static_cast<int64_t>(buffer.size) + n <= buffer.capacity) return;
  // Growth adds the larger of growBy and n to the capacity. With capacity 100, size 90 and growBy
  // 64, asking for 20 more gives 164; asking for 200 more gives 300.
  int64_t grown = static_cast<int64_t>(buffer.capacity) + (buffer.growBy > n ? buffer.growBy : n);
  if (grown > INT32_MAX) throw DaError(12);
  void* p = realloc(buffer.data, static_cast<size_t>(grown));
  if (!p) throw DaError(12);
  buffer.data = static_cast<uint8_t*>(p);
  buffer.capacity = static_cast<int32_t>(grown);
}

void Clear(DaByteBuffer& buffer) {
  buffer.size = 0;
}

void Free(DaByteBuffer& buffer) {
  free(buffer.data);
  buffer.data = nullptr;
  buffer.capacity = buffer.growBy = buffer.size = 0;
}

void AppendBytes(DaByteBuffer& buffer, const void* bytes, int32_t n) {
  if (n <= 0) return;
  Reserve(buffer, n);
  memcpy(buffer.data + buffer.size, bytes, static_cast<size_t>(n));
  buffer.size += n;
}

void AppendInt32(DaByteBuffer& buffer, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  // Least significant byte first: 0x01020304 is stored as 04 03 02 01.
  uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24)};
  AppendBytes(buffer, bytes, 4);
}

void AppendString(DaByteBuffer& buffer, const char* text) {
  size_t length = strlen(text);
  if (length > INT32_MAX) throw DaError(12);
  AppendInt32(buffer, static_cast<int32_t>(length));
  AppendBytes(buffer, text, static_cast<int32_t>(length));
}

void Attach(DaByteReader& reader, const void* data, int32_t size) {
  reader.data = static_cast<const uint8_t*>(data);
  reader.size = size;
  reader.position = 0;
  reader.swapBytes = false;
}

void Reset(DaByteReader& reader) {
  reader = DaByteReader{};
}

void ReadBytes(DaByteReader& reader, void* target, int32_t n) {
  // A zero count is rejected as well, so callers must skip empty reads themselves.
  if (n < 1 || static_cast<int64_t>(reader.position) + n > reader.size) throw DaError(kDaErrorInvalidData);
  memcpy(target, reader.data + reader.position, static_cast<size_t>(n));
  reader.position += n;
}

int32_t ReadInt32(DaByteReader& reader) {
  uint8_t b[4];
  ReadBytes(reader, b, 4);
  // Reverses the four bytes, which reads the value as big-endian.
  if (reader.swapBytes) {
    uint8_t t0 = b[0], t1 = b[1];
    b[0] = b[3];
    b[1] = b[2];
    b[2] = t1;
    b[3] = t0;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void ReadString(DaByteReader& reader, char* target, int32_t max) {
  int32_t length = ReadInt32(reader);
  if (length < 0) {
    DaLog("strLen = %d, strMax = %d\n", length, max);
    throw DaError(kDaErrorInvalidData);
  }
  if (max < 1) throw DaError(kDaErrorInvalidData);
  if (length < max) {
    // An empty string reads no bytes, because ReadBytes would reject a count of zero.
    if (length > 0) ReadBytes(reader, target, length);
    target[length] = 0;
    return;
  }
  // A string that does not fit keeps its first max - 1 characters. With length 10 and max 4, four
  // bytes are read, three are kept and the other six are skipped.
  ReadBytes(reader, target, max);
  target[max - 1] = 0;
  if (static_cast<int64_t>(reader.position) + (length - max) > reader.size)
    throw DaError(kDaErrorInvalidData);
  reader.position += length - max;
}
