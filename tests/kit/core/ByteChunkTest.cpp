/*
 * Checks that numbers are stored low byte first on any machine, and that a read returns the
 * position after it, or -1 with the target left alone.
 */
#include "kit/core/ByteChunk.h"

#include <gtest/gtest.h>

TEST(ByteChunk, NumbersAreLittleEndianAndReadBack)
{
  ByteChunk chunk;
  chunk.PutDouble(-6.0);
  chunk.PutInt32(0x01020304);
  ASSERT_EQ(chunk.Size(), 12);
  // -6.0 is -1.5 times 4, with the bits 0xC018000000000000, so the two non-zero bytes come last.
  const uint8_t expectedDouble[8] = {0, 0, 0, 0, 0, 0, 0x18, 0xC0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(chunk.Data()[i], expectedDouble[i]) << i;
  EXPECT_EQ(chunk.Data()[8], 0x04);
  EXPECT_EQ(chunk.Data()[11], 0x01);

  double value = 0.0;
  int32_t word = 0;
  EXPECT_EQ(chunk.GetDouble(value, 0), 8);
  EXPECT_EQ(value, -6.0);
  EXPECT_EQ(chunk.GetInt32(word, 8), 12);
  EXPECT_EQ(word, 0x01020304);
}

TEST(ByteChunk, ReadsPastTheEndOrFromBadPositionsFailWithoutReading)
{
  ByteChunk chunk;
  chunk.PutInt32(7);
  double value = 42.0;
  int32_t word = 42;
  EXPECT_EQ(chunk.GetDouble(value, 0), -1);
  EXPECT_EQ(chunk.GetInt32(word, 1), -1);
  EXPECT_EQ(chunk.GetInt32(word, -4), -1);
  EXPECT_EQ(chunk.GetInt32(word, 1 << 30), -1);
  EXPECT_EQ(value, 42.0);
  EXPECT_EQ(word, 42);
}
