// The DC-blocking filter and its coefficients.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "processor/DcBlocker.h"
#include "tests/processor/StageBlocks.h"

using namespace stage_blocks;

TEST(DcBlocker, CoefficientsAt44100UseTheSinglePrecisionQuotient)
{
  DcBlocker blocker;
  blocker.SetPole(DcBlockerPole(44100));
  EXPECT_NEAR(blocker.b1, 0.9992878743856, 5e-14);
  // a0 is (1 + b1) / 2: (1 + 0.9992878743856) / 2 = 0.9996439371928. With a1 = -a0, two equal
  // inputs in a row cancel, which is what removes a constant.
  EXPECT_NEAR(blocker.a0, 0.9996439371928, 5e-14);
  EXPECT_EQ(blocker.a1, -blocker.a0);
  // The double-precision pole differs in the eleventh decimal.
  EXPECT_GT(std::fabs(blocker.b1 - std::exp(-2.0 * std::numbers::pi * 5.0 / 44100.0)), 5e-12);
  // A sample rate of 0 gives the pole 0 instead of a division by zero.
  EXPECT_EQ(DcBlockerPole(0), 0.0);
}

TEST(DcBlocker, SilenceGivesTheOffsetResponseAndTheStateCarriesOver)
{
  DcBlocker blocker;
  blocker.SetPole(DcBlockerPole(48000));
  double samples[4] = {};
  // Four samples go through in two calls. If the state were lost between them, samples[2] would
  // start again at a0 * 1e-23 instead of continuing the decay.
  ProcessDcBlocker(blocker, samples, 2);
  ProcessDcBlocker(blocker, samples + 2, 2);
  // The filter adds 1e-23 to its input. From a cleared state the first output is a0 times that;
  // afterwards the a0 and a1 terms cancel and b1 times the previous output remains.
  EXPECT_EQ(samples[0], blocker.a0 * 1e-23);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(samples[i], blocker.b1 * samples[i - 1]) << i;
}

TEST(DcBlocker, RemovesAConstantOffset)
{
  DcBlocker blocker;
  blocker.SetPole(DcBlockerPole(44100));
  double samples[512];
  for (int block = 0; block < 400; ++block)
  {
    // Processing is in place, so the block must be refilled with the constant before each call.
    // 400 blocks of 512 are 204800 samples, and b1 to that power is far below the 1e-6 limit.
    for (double& sample : samples)
      sample = 0.5;
    ProcessDcBlocker(blocker, samples, 512);
  }
  EXPECT_LT(std::fabs(samples[511]), 1e-6);
}

TEST(DcBlocker, ANonFiniteInputSpoilsOnlyItsOwnBlock)
{
  DcBlocker blocker;
  blocker.SetPole(DcBlockerPole(44100));
  double bad[] = {0.25, std::nan(""), 0.25};
  ProcessDcBlocker(blocker, bad, 3);
  // The NaN enters at index 1 and stays in the feedback until the block ends. The next block must
  // answer like a new filter, so the state is cleared between the calls.
  EXPECT_TRUE(std::isnan(bad[2]));
  double good[] = {0.0, 0.0};
  ProcessDcBlocker(blocker, good, 2);
  EXPECT_EQ(good[0], blocker.a0 * 1e-23);

  double infinite[] = {std::numeric_limits<double>::infinity()};
  ProcessDcBlocker(blocker, infinite, 1);
  EXPECT_EQ(blocker.previousInput, 0.0);
  EXPECT_EQ(blocker.previousOutput, 0.0);
}

TEST(DcBlocker, ThePairGivesTheBitsOfEachChannelAlone)
{
  std::mt19937 random(3);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  DcBlocker pairLeft, pairRight, singleLeft, singleRight;
  pairLeft.SetPole(DcBlockerPole(44100));
  pairRight.SetPole(DcBlockerPole(44100));
  // The two channels start from different states, so a pair version that mixed them up would give
  // other bits. The single filters are copied afterwards and start from the same states.
  pairLeft.previousOutput = 0.3;
  pairRight.previousInput = -0.2;
  singleLeft = pairLeft;
  singleRight = pairRight;
  for (int block = 0; block < 4; ++block)
  {
    std::vector<double> left(100), right(100);
    for (size_t i = 0; i < left.size(); ++i)
      left[i] = sample(random), right[i] = sample(random) + 0.5;
    // Just the right channel gets a NaN, in the third of four blocks: the left must stay
    // unaffected, and the fourth block shows the right recovering as it does alone.
    if (block == 2)
      right[50] = std::nan("");
    std::vector<double> aloneLeft = left, aloneRight = right;
    ProcessDcBlockerPair(pairLeft, pairRight, left.data(), right.data(), 100);
    ProcessDcBlocker(singleLeft, aloneLeft.data(), 100);
    ProcessDcBlocker(singleRight, aloneRight.data(), 100);
    for (size_t i = 0; i < left.size(); ++i)
    {
      // Bits are compared because a NaN is unequal to itself, so comparing the doubles would fail
      // in the spoilt block. It also tells 0.0 from -0.0.
      ASSERT_EQ(std::bit_cast<uint64_t>(left[i]), std::bit_cast<uint64_t>(aloneLeft[i])) << block << ":" << i;
      ASSERT_EQ(std::bit_cast<uint64_t>(right[i]), std::bit_cast<uint64_t>(aloneRight[i])) << block << ":" << i;
    }
    ASSERT_EQ(pairRight.previousOutput, singleRight.previousOutput);
  }
}
