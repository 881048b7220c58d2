#pragma once
// Storage of the audio routine's four per-block buffers (left and right work,
// mid and side), reserved ahead of the audio thread so that blocks up to the
// reserved size obtain them without allocating. Nothing in them survives a
// block: every buffer is filled completely before it is read.
//
// [main] Reserve for the host's maximum block size; [audio] Reserve(frames)
// before each block, which allocates only for a block longer than any before.

#include <cstddef>

class BlockBuffers
{
public:
  // Every buffer starts on a boundary of this many bytes (a cache line; SIMD
  // needs 16, which plain malloc does not give on 32-bit Windows).
  static constexpr std::size_t kAlignment = 64;

  BlockBuffers() = default;
  ~BlockBuffers();
  BlockBuffers(const BlockBuffers&) = delete;
  BlockBuffers& operator=(const BlockBuffers&) = delete;

  // Makes each buffer hold at least `frames` doubles. False when the memory
  // cannot be had; the buffers then keep their previous size.
  bool Reserve(int frames);
  int Capacity() const { return mCapacity; }

  double* Left() { return mStorage; }
  double* Right() { return mStorage + mStride; }
  double* Mid() { return mStorage + 2 * mStride; }
  double* Side() { return mStorage + 3 * mStride; }

private:
  double* mStorage = nullptr;  // the four buffers, one after the other
  std::size_t mStride = 0;     // doubles from one buffer to the next, a whole number of alignments
  int mCapacity = 0;
};
