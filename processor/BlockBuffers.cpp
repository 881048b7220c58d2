/*
 * Keeps all four buffers in one aligned allocation that only grows. Growing replaces it without
 * copying, so pointers fetched earlier must be fetched again.
 */
#include "processor/BlockBuffers.h"

#include <cstdint>
#include <new>

namespace
{
constexpr std::size_t kDoublesPerAlignment = BlockBuffers::kAlignment / sizeof(double);
constexpr std::size_t kBufferCount = 4;
}

BlockBuffers::~BlockBuffers()
{
  if (mStorage)
    ::operator delete(mStorage, std::align_val_t{kAlignment});
}

bool BlockBuffers::Reserve(int frames)
{
  if (frames <= mCapacity)
    return true;
  // Sizes in 64 bits first: on a 32-bit platform a long block can exceed the address space.
  const uint64_t stride = (static_cast<uint64_t>(frames) + kDoublesPerAlignment - 1) / kDoublesPerAlignment
                          * kDoublesPerAlignment;
  // For 100 frames the stride rounds up to 104, and the four buffers take 3328 bytes.
  const uint64_t bytes = stride * kBufferCount * sizeof(double);
  if (bytes > SIZE_MAX)
    return false;

  void* storage = nullptr;
  try
  {
    storage = ::operator new(static_cast<std::size_t>(bytes), std::align_val_t{kAlignment});
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  // The old block is freed only once the new one exists, so a failed request leaves the members
  // untouched.
  if (mStorage)
    ::operator delete(mStorage, std::align_val_t{kAlignment});
  mStorage = static_cast<double*>(storage);
  mStride = static_cast<std::size_t>(stride);
  mCapacity = frames;
  return true;
}
