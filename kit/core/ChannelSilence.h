#pragma once
// Whether a channel's samples are all zero, of either sign: what a host's
// silence flags report.
//
// [any] Reads only.

#include <cstdint>
#include <cstring>
#include <type_traits>

// Audio mostly answers at its first sample; a silent block is read whole, as
// an or of all its bit patterns in 16 independent lanes, which the compiler
// runs several samples at a time. No frames count as silent.
template <typename Sample>
bool IsSilent(const Sample* samples, int frames)
{
  using Bits = std::conditional_t<sizeof(Sample) == 8, uint64_t, uint32_t>;
  constexpr int kLanes = 16;
  if (frames > 0 && samples[0] != Sample(0))
    return false;
  Bits lanes[kLanes] = {};
  int frame = 0;
  for (; frame + kLanes <= frames; frame += kLanes)
    for (int lane = 0; lane < kLanes; ++lane)
    {
      Bits bits;
      std::memcpy(&bits, samples + frame + lane, sizeof(bits));
      lanes[lane] |= bits;
    }
  Bits any = 0;
  for (; frame < frames; ++frame)
  {
    Bits bits;
    std::memcpy(&bits, samples + frame, sizeof(bits));
    any |= bits;
  }
  for (const Bits lane : lanes)
    any |= lane;
  return static_cast<Bits>(any << 1) == 0;  // all bits but the signs clear
}
