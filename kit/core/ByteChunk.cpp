/*
 * Appends numbers to a byte vector and reads them back by position. Shifts, not memory copies, put
 * the lowest byte first, so the machine's byte order plays no part. Reads chain by passing the
 * returned position to the next call.
 */
#include "kit/core/ByteChunk.h"

#include <bit>
#include <cstring>

void ByteChunk::PutBytes(const void* bytes, int count)
{
  if (count <= 0)
    return;
  const auto* first = static_cast<const uint8_t*>(bytes);
  mBytes.insert(mBytes.end(), first, first + count);
}

void ByteChunk::PutDouble(double value)
{
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  PutBytes(bytes, 8);
}

void ByteChunk::PutInt32(int32_t value)
{
  const uint32_t bits = static_cast<uint32_t>(value);
  uint8_t bytes[4];
  // 258 is stored as the bytes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  PutBytes(bytes, 4);
}

bool ByteChunk::HasBytes(int position, int count) const
{
  // Subtracting after the position check avoids a sum that could overflow. With 10 bytes and
  // position 4, 6 remain, so a double is refused.
  return position >= 0 && static_cast<size_t>(position) <= mBytes.size()
      && mBytes.size() - static_cast<size_t>(position) >= static_cast<size_t>(count);
}

int ByteChunk::GetDouble(double& value, int position) const
{
  if (!HasBytes(position, 8))
    return -1;
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<uint64_t>(mBytes[static_cast<size_t>(position + i)]) << (8 * i);
  value = std::bit_cast<double>(bits);
  return position + 8;
}

int ByteChunk::GetInt32(int32_t& value, int position) const
{
  if (!HasBytes(position, 4))
    return -1;
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<uint32_t>(mBytes[static_cast<size_t>(position + i)]) << (8 * i);
  value = static_cast<int32_t>(bits);
  return position + 4;
}
