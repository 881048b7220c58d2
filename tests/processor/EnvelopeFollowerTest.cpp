// The level follower and the peak limiter on it.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "processor/EnvelopeFollower.h"
#include "tests/processor/StageBlocks.h"

using namespace stage_blocks;

namespace
{
// An attack of 0 makes the level jump to a louder sample at once, (level - x) * 0 + x = x, so a
// peak is held to full scale on the very sample where it occurs. The tests then vary only the
// release.
EnvelopeFollower LimiterFollower(double releaseCoefficient)
{
  EnvelopeFollower follower;
  follower.attackCoefficient = 0.0;
  follower.releaseCoefficient = releaseCoefficient;
  return follower;
}
}

// The coefficient is 0.01 to the power 1 / (seconds * rate): after that many steps 1 % of the
// distance to the target is left. For 500 ms at 44100 Hz that is 22050 steps.
TEST(EnvelopeFollower, CoefficientsCoverNinetyNinePercentOfAStepInTheGivenTime)
{
  EnvelopeFollower follower;
  follower.level = 0.25;
  follower.EnvelopeCoefficient(0.0, 500.0, 44100);
  EXPECT_EQ(follower.attackCoefficient, 0.0);
  EXPECT_NEAR(follower.releaseCoefficient, 0.99979117, 5e-9);
  EXPECT_NEAR(std::pow(follower.releaseCoefficient, 22050.0), 0.01, 1e-9);
  // Computing new coefficients must not touch the running level, or a change of rate would make
  // the envelope jump.
  EXPECT_EQ(follower.level, 0.25);

  // The rate is blocks per second here, 44100 / 512 = 86 in whole numbers, and 0.01 to the power 1
  // / 86 gives 0.94786.
  follower.EnvelopeCoefficient(0.0, 1000.0, 86);  // meter followers at 44100 Hz, 512 frames
  EXPECT_NEAR(follower.releaseCoefficient, 0.94786, 5e-6);

  // A rate of 0 gives 0 for both coefficients, so the follower takes each value at once and
  // nothing is divided by zero.
  follower.EnvelopeCoefficient(0.0, 500.0, 0);
  EXPECT_EQ(follower.attackCoefficient, 0.0);
  EXPECT_EQ(follower.releaseCoefficient, 0.0);

  // An endless time leaves a coefficient of exactly 1: the level would stay where it is.
  EXPECT_EQ(EnvelopeTimeCoefficient(std::numeric_limits<double>::infinity(), 44100), 1.0);
}

TEST(EnvelopeFollower, FollowsWithAttackAboveAndReleaseAtOrBelowTheLevel)
{
  EnvelopeFollower follower;
  follower.attackCoefficient = 0.25;
  follower.releaseCoefficient = 0.5;
  EXPECT_EQ(follower.FollowEnvelope(1.0), 0.75);     // (0 - 1) * 0.25 + 1
  EXPECT_EQ(follower.FollowEnvelope(0.75), 0.75);    // equal: release, unchanged
  EXPECT_EQ(follower.FollowEnvelope(0.25), 0.5);     // (0.75 - 0.25) * 0.5 + 0.25
  EXPECT_EQ(follower.ClearEnvelope().level, 0.0);
  EXPECT_EQ(follower.releaseCoefficient, 0.5);
}

TEST(EnvelopeFollower, LimiterTwoThenHalfDependsOnTheRelease)
{
  for (const double release : {0.99979117, 0.9, 0.5, 0.34, 0.3, 0.2, 0.0})
  {
    SCOPED_TRACE(release);
    EnvelopeFollower follower = LimiterFollower(release);
    double samples[] = {2.0, 0.5};
    follower.ApplyLimiter(2, samples);
    EXPECT_EQ(samples[0], 1.0);
    const double level = (2.0 - 0.5) * release + 0.5;
    EXPECT_EQ(samples[1], release > 1.0 / 3.0 ? 0.5 / level : 0.5);
  }
}

TEST(EnvelopeFollower, LimiterKeepsFullScaleSamplesAndSignsAndIgnoresEmptyBlocks)
{
  EnvelopeFollower follower = LimiterFollower(0.9);
  double samples[] = {1.0, -1.0, -0.5, -4.0, 0.25};
  follower.ApplyLimiter(0, samples);
  EXPECT_EQ(samples[0], 1.0);
  EXPECT_EQ(follower.level, 0.0);

  // The level runs 1, 1, 0.95, 4, 3.625. The first three samples pass unchanged because the level
  // never exceeds 1; -4 is divided by 4, and 0.25 by the slowly falling 3.625, to about 0.069.
  follower.ApplyLimiter(5, samples);
  EXPECT_EQ(samples[0], 1.0);
  EXPECT_EQ(samples[1], -1.0);
  EXPECT_EQ(samples[2], -0.5);
  EXPECT_EQ(samples[3], -1.0);
  EXPECT_LT(samples[4], 0.25);
  EXPECT_GT(samples[4], 0.0);
}

TEST(EnvelopeFollower, LimiterOutputStaysWithinFullScaleForRandomInput)
{
  std::mt19937 random(20270101);
  std::uniform_real_distribution<double> amplitude(-50.0, 50.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int run = 0; run < 200; ++run)
  {
    EnvelopeFollower follower = LimiterFollower(unit(random));
    // A start level of up to 10 lets many runs begin in the middle of a gain reduction, as after
    // an earlier loud block.
    follower.level = 10.0 * unit(random);
    std::vector<double> samples(256);
    // About one sample in ten may reach 50 in size and the rest stay within 1, so peaks stand
    // apart and the release between them is exercised.
    for (double& sample : samples)
      sample = amplitude(random) * (unit(random) < 0.1 ? 1.0 : 0.02);
    const std::vector<double> input = samples;
    follower.ApplyLimiter(static_cast<int>(samples.size()), samples.data());
    for (size_t i = 0; i < samples.size(); ++i)
    {
      ASSERT_LE(std::fabs(samples[i]), 1.0) << run << ":" << i;
      ASSERT_EQ(std::signbit(samples[i]), std::signbit(input[i]));
    }
  }
}

// A NaN or an infinity stored in the level would stay there, since each step builds on the last
// level. Comparisons with NaN are false, so the limiter would then pass everything.
TEST(EnvelopeFollower, NonFiniteSamplesDoNotSwitchTheLimiterOff)
{
  EnvelopeFollower follower = LimiterFollower(0.9);
  const double infinity = std::numeric_limits<double>::infinity();
  double samples[] = {std::nan(""), 4.0, infinity, 3.0, 0.5, -infinity};
  follower.ApplyLimiter(6, samples);
  EXPECT_EQ(samples[0], 0.0);  // NaN: silence
  EXPECT_EQ(samples[1], 1.0);
  EXPECT_EQ(samples[2], 1.0);  // infinities: full scale of their sign
  EXPECT_LE(std::fabs(samples[3]), 1.0);
  // Still reduced by the peaks before it, which shows that the limiter is working after the bad
  // samples.
  EXPECT_LT(samples[4], 0.5);
  EXPECT_EQ(samples[5], -1.0);
  EXPECT_TRUE(std::isfinite(follower.level));
}

TEST(EnvelopeFollower, ThePairLimitsEachChannelAsAlone)
{
  std::mt19937 random(9);
  std::uniform_real_distribution<double> sample(-3.0, 3.0);
  EnvelopeFollower pairLeft = LimiterFollower(0.999), pairRight = LimiterFollower(0.9);
  // The channels differ in release and start level, so state that is swapped or shared between
  // them would show in the comparison.
  pairRight.level = 2.5;
  EnvelopeFollower singleLeft = pairLeft, singleRight = pairRight;
  for (int block = 0; block < 4; ++block)
  {
    std::vector<double> left(128), right(128);
    // The right input stays within 0.9, so only its start level of 2.5 causes limiting there, and
    // that dies away while the left goes on limiting.
    for (size_t i = 0; i < left.size(); ++i)
      left[i] = sample(random), right[i] = sample(random) * 0.3;
    if (block == 1)
      left[10] = std::nan("");
    std::vector<double> aloneLeft = left, aloneRight = right;
    ApplyLimiterPair(pairLeft, pairRight, left.data(), right.data(), 128);
    singleLeft.ApplyLimiter(128, aloneLeft.data());
    singleRight.ApplyLimiter(128, aloneRight.data());
    for (size_t i = 0; i < left.size(); ++i)
    {
      ASSERT_EQ(right[i], aloneRight[i]) << block << ":" << i;
      // NaN is unequal to itself, so ASSERT_EQ could not compare such a pair.
      if (std::isnan(aloneLeft[i]))
      {
        ASSERT_TRUE(std::isnan(left[i]));
        continue;
      }
      ASSERT_EQ(left[i], aloneLeft[i]) << block << ":" << i;
    }
    // The levels must agree exactly too, because each block starts from the level the last one
    // left.
    ASSERT_EQ(pairLeft.level, singleLeft.level);
    ASSERT_EQ(pairRight.level, singleRight.level);
  }
}
