// Storage of the per-block buffers.

#include <cstdint>

#include <gtest/gtest.h>

#include "processor/BlockBuffers.h"
#include "tests/support/AllocationHooks.h"

namespace
{
// The pointer is turned into an integer because a remainder can't be taken of a pointer. A double
// is 8 bytes long, so an address aligned for double alone may still leave 8 here and fail.
bool Aligned(const double* pointer)
{
  return reinterpret_cast<std::uintptr_t>(pointer) % 16 == 0;
}
}

TEST(BlockBuffers, FourAlignedSeparateBuffersThatGrowOnlyForLongerBlocks)
{
  BlockBuffers buffers;
  EXPECT_EQ(buffers.Capacity(), 0);
  // The sizes rise, so each pass has to grow the buffers. 1, 3 and 333 frames take 8, 24 and 2664
  // bytes, none a multiple of 16, so buffers packed end to end would fail the alignment check.
  for (const int frames : {1, 3, 64, 333, 4096})
  {
    SCOPED_TRACE(frames);
    ASSERT_TRUE(buffers.Reserve(frames));
    EXPECT_EQ(buffers.Capacity(), frames);
    for (double* buffer : {buffers.Left(), buffers.Right(), buffers.Mid(), buffers.Side()})
      EXPECT_TRUE(Aligned(buffer));
    // Pointer differences count doubles, not bytes. A gap of at least `frames` rules out overlap
    // and also fixes the order in memory: left, right, mid, side.
    EXPECT_GE(buffers.Right() - buffers.Left(), frames);
    EXPECT_GE(buffers.Mid() - buffers.Right(), frames);
    EXPECT_GE(buffers.Side() - buffers.Mid(), frames);
    for (int i = 0; i < frames; ++i)
      buffers.Side()[i] = 1.0;  // the last one is whole too (ASan checks)
  }

  double* const left = buffers.Left();
  allocation_hooks::CountingScope counting;
  const bool shorter = buffers.Reserve(100);
  const bool same = buffers.Reserve(4096);
  // The count is read before the first EXPECT, so allocations made by the test framework can't
  // enter it.
  const long allocations = counting.Count();
  EXPECT_TRUE(shorter);
  EXPECT_TRUE(same);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(buffers.Left(), left);
  EXPECT_EQ(buffers.Capacity(), 4096);
}

TEST(BlockBuffers, MemoryThatCannotBeHadKeepsTheOldBuffers)
{
  BlockBuffers buffers;
  ASSERT_TRUE(buffers.Reserve(64));
  double* const left = buffers.Left();
  allocation_hooks::FailAfter(0);
  const bool grown = buffers.Reserve(128);
  // Failing stops before the checks, which may allocate themselves. The last Reserve then shows
  // that a refused growth doesn't block a later one.
  allocation_hooks::StopFailing();
  EXPECT_FALSE(grown);
  EXPECT_EQ(buffers.Capacity(), 64);
  EXPECT_EQ(buffers.Left(), left);
  EXPECT_TRUE(buffers.Reserve(128));
}
