#pragma once
// A parameter block as the kit saves one: each value a little-endian double.

#include <initializer_list>

#include "kit/core/ByteChunk.h"

inline ByteChunk BlockOf(std::initializer_list<double> values)
{
  ByteChunk chunk;
  for (double value : values)
    chunk.PutDouble(value);
  return chunk;
}
