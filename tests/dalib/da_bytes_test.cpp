/*
 * Tests for DaByteBuffer growth and for reading values back with DaByteReader. Integers are
 * written little-endian and strings with a 32-bit length prefix. ReadString cuts text to fit the
 * buffer it is given and skips the rest. A negative length, a length past the end, or a read past
 * the end throws DaError.
 */
#include "dalib/da_bytes.h"

#include <gtest/gtest.h>

#include "dalib/da_error.h"

TEST(DaBytes, BufferGrowsByTheLargerStep) {
  DaByteBuffer b;
  Init(b, 4, 16);
  EXPECT_EQ(b.capacity, 16);  // the first room is a step of growBy, too
  AppendInt32(b, 0x01020304);
  AppendBytes(b, "x", 1);
  EXPECT_EQ(b.capacity, 16);
  AppendBytes(b, "0123456789012345678901234567890123456789", 40);
  // 40 bytes do not fit in the free 11, so capacity grows by the larger of growBy (16) and the
  // request (40): 16 + 40 = 56.
  EXPECT_EQ(b.capacity, 56);
  EXPECT_EQ(b.size, 45);
  EXPECT_EQ(b.data[0], 4);  // little-endian
  Clear(b);
  EXPECT_EQ(b.size, 0);
  // Clear resets size but keeps the allocated capacity.
  EXPECT_EQ(b.capacity, 56);
}

TEST(DaBytes, StringsRoundTripAndCut) {
  DaByteBuffer b;
  Init(b, 0, 8);
  AppendString(b, "hello");
  AppendString(b, "");
  AppendString(b, "abcdefgh");
  AppendInt32(b, -7);
  DaByteReader r;
  Attach(r, b.data, b.size);
  char text[6];
  ReadString(r, text, sizeof text);
  EXPECT_STREQ(text, "hello");
  ReadString(r, text, sizeof text);
  EXPECT_STREQ(text, "");
  ReadString(r, text, sizeof text);  // longer than the room: cut, the rest skipped
  // A 6-byte buffer holds 5 characters plus the terminator; the other 3 bytes are skipped so the
  // next read lines up.
  EXPECT_STREQ(text, "abcde");
  EXPECT_EQ(ReadInt32(r), -7);
  // Every byte has been read, so reading one more integer throws.
  EXPECT_THROW(ReadInt32(r), DaError);
}

TEST(DaBytes, ReaderRejectsBadData) {
  DaByteBuffer b;
  Init(b, 0, 8);
  AppendInt32(b, -1);
  DaByteReader r;
  Attach(r, b.data, b.size);
  char text[8];
  try {
    ReadString(r, text, sizeof text);
    FAIL();
  } catch (const DaError& e) {
    // A negative length prefix is reported as kDaErrorInvalidData.
    EXPECT_EQ(e.code, kDaErrorInvalidData);
  }
  Clear(b);
  AppendInt32(b, 100);  // a length past the end
  AppendBytes(b, "abc", 3);
  Attach(r, b.data, b.size);
  EXPECT_THROW(ReadString(r, text, sizeof text), DaError);
  Attach(r, b.data, b.size);
  // The reader is reattached at the start; per this expectation, asking ReadBytes for 0 bytes
  // throws.
  EXPECT_THROW(ReadBytes(r, text, 0), DaError);
}
