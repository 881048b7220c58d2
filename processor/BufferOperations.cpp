/*
 * Each operation rejects empty shapes, then either makes one flat pass when no gap interrupts the
 * data or walks row by row, moving its pointers past each gap. No state is kept, so callers must
 * supply buffers that cover the whole walk.
 */
#include "processor/BufferOperations.h"

#include <cstdint>
#include <cstring>

namespace
{
// Contiguous length of a gap-free walk; 64-bit so that width x rows cannot overflow.
int64_t RunLength(int width, int rows)
{
  return static_cast<int64_t>(width) * static_cast<int64_t>(rows);
}
}

void CopyStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap)
{
  // Tested before the counts are multiplied: -2 by -3 would otherwise pass as a length of 6.
  if (width < 1 || rows < 1)
    return;
  if (destinationGap == 0 && sourceGap == 0)
  {
    // One contiguous run: the C library's copy is the fastest there is.
    std::memmove(destination, source, static_cast<size_t>(RunLength(width, rows)) * sizeof(double));
    return;
  }
  for (int row = 0; row < rows; ++row)
  {
    for (int i = 0; i < width; ++i)
      destination[i] = source[i];
    destination += static_cast<int64_t>(width) + destinationGap;
    source += static_cast<int64_t>(width) + sourceGap;
  }
}

void AddStrided(int width, int rows, double* destination, const double* source, int destinationGap, int sourceGap)
{
  if (width < 1 || rows < 1)
    return;
  // A single nonzero gap already needs the row walk, since the two pointers then advance by
  // different amounts.
  if (destinationGap == 0 && sourceGap == 0)
  {
    const int64_t count = RunLength(width, rows);
    for (int64_t i = 0; i < count; ++i)
      destination[i] = destination[i] + source[i];
    return;
  }
  for (int row = 0; row < rows; ++row)
  {
    for (int i = 0; i < width; ++i)
      destination[i] = destination[i] + source[i];
    destination += static_cast<int64_t>(width) + destinationGap;
    source += static_cast<int64_t>(width) + sourceGap;
  }
}

void ZeroStrided(int width, int rows, double* destination, int gap)
{
  if (width < 1 || rows < 1)
    return;
  if (gap == 0)
  {
    const int64_t count = RunLength(width, rows);
    for (int64_t i = 0; i < count; ++i)
      destination[i] = 0.0;
    return;
  }
  for (int row = 0; row < rows; ++row)
  {
    for (int i = 0; i < width; ++i)
      destination[i] = 0.0;
    // The gap counts from the end of a run: width 2 and gap 6 clear elements 0 and 1, then 8 and
    // 9.
    destination += static_cast<int64_t>(width) + gap;
  }
}
