#pragma once
// Byte buffer and byte reader: assemble and take apart program files and peer-link messages.
// Integers travel in little-endian order; a string is its 4-byte length, then its bytes.

#include <cstdint>

struct DaByteBuffer {
  uint8_t* data = nullptr;
  int32_t capacity = 0;
  int32_t growBy = 0;
  int32_t size = 0;

  DaByteBuffer() = default;
  DaByteBuffer(const DaByteBuffer&) = delete;
  DaByteBuffer& operator=(const DaByteBuffer&) = delete;
  ~DaByteBuffer();
};

void Init(DaByteBuffer& buffer, int32_t capacity, int32_t growBy);
// Makes room for n more bytes; throws DaError(12) and keeps the old bytes when it cannot.
void Reserve(DaByteBuffer& buffer, int32_t n);
void Clear(DaByteBuffer& buffer);
void Free(DaByteBuffer& buffer);
void AppendBytes(DaByteBuffer& buffer, const void* bytes, int32_t n);
void AppendInt32(DaByteBuffer& buffer, int32_t value);
void AppendString(DaByteBuffer& buffer, const char* text);

struct DaByteReader {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t position = 0;
  bool swapBytes = false;
};

void Attach(DaByteReader& reader, const void* data, int32_t size);
void Reset(DaByteReader& reader);
// These throw DaError(0x0BADDA7A) when the bytes run out or a string length is negative.
void ReadBytes(DaByteReader& reader, void* target, int32_t n);
int32_t ReadInt32(DaByteReader& reader);
// Reads a string into target (max bytes of room, terminated); the rest of a longer one is skipped.
void ReadString(DaByteReader& reader, char* target, int32_t max);
