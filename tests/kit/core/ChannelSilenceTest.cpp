/*
 * Runs one table of blocks through IsSilent in float and in double. Each block is zeros with at
 * most one sample set, placed at the start, in the middle or in the last few samples, so a reader
 * that skips any of those stretches is caught.
 */
#include "kit/core/ChannelSilence.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace
{
template <typename Sample>
void ExpectSilenceOfBlocks()
{
  struct Case
  {
    const char* what;
    int frames;
    int position;  // of the one sample that is set, or -1
    Sample value;
    bool silent;
  };
  // The smallest positive value shows that silence means exactly zero, not merely below some
  // threshold.
  const Sample tiny = std::numeric_limits<Sample>::denorm_min();
  const Case cases[] = {
    {"no frames", 0, -1, 0, true},
    {"zeros", 100, -1, 0, true},
    {"a negative zero among zeros", 100, 53, Sample(-0.0), true},
    {"audio from the first sample", 100, 0, Sample(0.5), false},
    {"the smallest value after the lanes", 100, 97, tiny, false},
    {"a negative value within the lanes", 100, 37, Sample(-1e-3), false},
    {"a NaN within the lanes", 64, 17, std::numeric_limits<Sample>::quiet_NaN(), false},
    {"a short block's last sample", 5, 4, tiny, false},
  };
  for (const Case& test : cases)
  {
    // The extra sample makes a block of no frames a real buffer too, and being 1 it would turn a
    // read one too far into sound.
    std::vector<Sample> samples(static_cast<size_t>(test.frames) + 1, Sample(0));
    samples.back() = Sample(1);  // beyond the block: never read
    if (test.position >= 0)
      samples[static_cast<size_t>(test.position)] = test.value;
    EXPECT_EQ(IsSilent(samples.data(), test.frames), test.silent) << test.what << ", " << sizeof(Sample) * 8 << "-bit";
  }
}
}

TEST(ChannelSilence, OnlyBlocksOfZerosOfEitherSignAreSilent)
{
  ExpectSilenceOfBlocks<float>();
  ExpectSilenceOfBlocks<double>();
}
