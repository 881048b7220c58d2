// The level detector of the automatic gain.

#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "processor/AutoGainDetector.h"
#include "processor/Decibels.h"
#include "tests/processor/StageBlocks.h"

using namespace stage_blocks;

namespace
{
// A detector as ParameterChanged leaves it after arming: rate set, mode and
// target given, restarted.
AutoGainDetector ArmedDetector(int rate, double mode, double target)
{
  AutoGainDetector detector;
  detector.Rearm(rate);
  detector.SetMode(mode);
  detector.SetTarget(target);
  // Restart must come last. SetMode and SetTarget each set the loudest level to -60, and Restart
  // then takes it down to -100 and the gain to 1.
  detector.Restart();
  return detector;
}

std::vector<double> Constant(int frames, double value)
{
  // A constant block has the same peak and RMS level, the magnitude of its value, so its expected
  // level does not depend on the mode.
  return std::vector<double>(static_cast<size_t>(frames), value);
}
}

TEST(AutoGainDetector, FirstRearmSetsTheRateFieldsLaterOnesOnlyAtANewRate)
{
  AutoGainDetector detector;
  // A marker: only a call that sets the rate fields brings it back to 0.
  detector.smoothedGain = 0.7;
  detector.Rearm(0);  // the first call sets them even for the rate the record starts with
  EXPECT_EQ(detector.smoothedGain, 0.0);
  EXPECT_EQ(detector.gate, -60.0);

  detector.Rearm(44100);
  EXPECT_EQ(detector.sampleRate, 44100);
  // The rise has a time constant of one second, exp(-1 / 44100); the fall below has one of 10 ms,
  // exp(-1 / 441).
  EXPECT_NEAR(detector.riseCoefficient, 0.9999773245201311, 1e-16);
  EXPECT_NEAR(detector.fallCoefficient, 0.9977349953069204, 1e-16);

  detector.gain = 2.0;
  detector.loudestLevel = -10.0;
  detector.smoothedGain = 0.5;
  detector.gate = 3.0;
  detector.Rearm(44100);
  // The gate returns to -60 at every call, even at an unchanged rate, while the smoothed gain is
  // left alone.
  EXPECT_EQ(detector.gate, -60.0);
  EXPECT_EQ(detector.smoothedGain, 0.5);

  detector.Rearm(48000);
  EXPECT_EQ(detector.smoothedGain, 0.0);
  EXPECT_EQ(detector.riseCoefficient, std::exp(-1.0 / 48000.0));
  // The learned gain and loudest level survive even a new rate; forgetting them takes a Restart.
  EXPECT_EQ(detector.gain, 2.0);
  EXPECT_EQ(detector.loudestLevel, -10.0);
}

TEST(AutoGainDetector, RestartModeAndTargetForgetWhatWasLearned)
{
  AutoGainDetector detector = ArmedDetector(44100, 0.0, -6.0);
  EXPECT_EQ(detector.loudestLevel, -100.0);
  EXPECT_EQ(detector.gain, 1.0);
  EXPECT_EQ(detector.smoothedGain, 0.0);
  EXPECT_EQ(detector.targetLevel, -6.0);

  detector.gain = 3.0;
  detector.smoothedGain = 2.0;
  // The mode is cut to 0 or 1 with the border at 0.5, which itself counts as 1.
  detector.SetMode(0.5);
  EXPECT_EQ(detector.mode, 1.0);
  // The level falls back to -60, not to the -100 of Restart, and the gain stays at 3 until a new
  // block is learned.
  EXPECT_EQ(detector.loudestLevel, -60.0);
  EXPECT_EQ(detector.gain, 3.0);
  EXPECT_EQ(detector.smoothedGain, 2.0);
  detector.SetMode(0.4999);
  EXPECT_EQ(detector.mode, 0.0);
  // NaN ends up as mode 0, like a value below the border.
  detector.SetMode(std::nan(""));
  EXPECT_EQ(detector.mode, 0.0);

  detector.loudestLevel = 0.0;
  detector.SetTarget(-20.0);
  EXPECT_EQ(detector.targetLevel, -20.0);
  EXPECT_EQ(detector.loudestLevel, -60.0);
  EXPECT_EQ(detector.gain, 3.0);
}

TEST(AutoGainDetector, LearnsTheGainOfTheHalfQuarterBlockInPeakAndRmsMode)
{
  // The peak is 0.5, or -6.02 dB. The RMS is sqrt((0.25 + 0.0625) / 2) = 0.3953, or -8.06 dB. The
  // target of -6 dB is 0.5012, which gives gains of 0.5012 / 0.5 = 1.0024 and 0.5012 / 0.3953 =
  // 1.2679.
  const double block[] = {0.5, -0.25};
  const struct
  {
    double mode;
    double levelDecibels;
    double gain;
  } cases[] = {
    {0.0, -6.0206, 1.0023744672545445},
    {1.0, -8.0618, 1.2679145539688847},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.mode);
    AutoGainDetector detector = ArmedDetector(44100, testCase.mode, -6.0);
    const double smoothed = ProcessDetector(detector, block, 2);
    EXPECT_NEAR(detector.loudestLevel, testCase.levelDecibels, 1e-4);
    EXPECT_EQ(detector.gain, testCase.gain);
    const double rise = detector.riseCoefficient;
    // The first of two smoothing steps, starting from 0. The gain is learned before the smoothing,
    // so both frames already move towards the new one. The terms keep this form because the result
    // is compared exactly, and a rearranged sum could round differently.
    const double once = (1.0 - rise) * testCase.gain + rise * 0.0;
    EXPECT_EQ(smoothed, (1.0 - rise) * testCase.gain + rise * once);
    EXPECT_EQ(detector.smoothedGain, smoothed);
    EXPECT_EQ(block[0], 0.5);
  }
}

TEST(AutoGainDetector, GainIsTheDifferenceOfMagnitudesCappedAtFifteenDecibels)
{
  // The gain in decibels is the level's magnitude minus the target's, at most 15. Capped: 40 - 0 =
  // 40 becomes 15. No lower limit: 3 - 60 = -57. Plain: 20 - 12 = 8. Above full scale the sign of
  // the level drops out: 3 - 6 = -3, where a signed difference would give -9.
  const struct
  {
    const char* what;
    double target;
    double blockDecibels;
    double gainDecibels;
  } cases[] = {
    {"capped", 0.0, -40.0, 15.0},
    {"no lower limit", -60.0, -3.0, -57.0},
    {"above full scale", -6.0, 3.0, -3.0},
    {"plain", -12.0, -20.0, 8.0},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.what);
    AutoGainDetector detector = ArmedDetector(44100, 0.0, testCase.target);
    const std::vector<double> block = Constant(64, GainOfDecibels(testCase.blockDecibels));
    ProcessDetector(detector, block.data(), 64);
    EXPECT_NEAR(DecibelsOfLevel(detector.gain), testCase.gainDecibels, 1e-9);
  }
  AutoGainDetector capped = ArmedDetector(44100, 0.0, 0.0);
  // 0.01 is -40 dB, far past the cap, so the gain must be exactly the one for 15 dB.
  const std::vector<double> quiet = Constant(8, 0.01);
  ProcessDetector(capped, quiet.data(), 8);
  EXPECT_EQ(capped.gain, GainOfDecibels(15.0));
  EXPECT_NEAR(capped.gain, 5.623413251903298, 1e-15);
}

TEST(AutoGainDetector, LearnsOnlyBlocksStrictlyAboveTheLoudestLevelAndTheGate)
{
  AutoGainDetector detector = ArmedDetector(44100, 0.0, -6.0);
  const std::vector<double> half = Constant(16, 0.5);
  ProcessDetector(detector, half.data(), 16);
  const double learned = detector.loudestLevel;

  // The same block again is only as loud as the loudest level, so this marker must survive; the
  // slightly louder block below overwrites it.
  detector.gain = 2.0;  // marks whether the next block is learned
  ProcessDetector(detector, half.data(), 16);
  EXPECT_EQ(detector.gain, 2.0);
  EXPECT_EQ(detector.loudestLevel, learned);

  const std::vector<double> louder = Constant(16, 0.5000001);
  ProcessDetector(detector, louder.data(), 16);
  EXPECT_NE(detector.gain, 2.0);

  AutoGainDetector gated = ArmedDetector(44100, 0.0, -6.0);
  const std::vector<double> atGate = Constant(16, 0.25);
  // Computed with DecibelsOfLevel so that the gate equals the block's level. At about -12 dB the
  // block is far above the loudest level of -100, so only the gate can hold it back.
  gated.gate = DecibelsOfLevel(0.25);
  ProcessDetector(gated, atGate.data(), 16);
  EXPECT_EQ(gated.gain, 1.0);
  EXPECT_EQ(gated.loudestLevel, -100.0);
}

TEST(AutoGainDetector, SilenceIsNeverLearnedButTheSmoothedGainStillMoves)
{
  AutoGainDetector detector = ArmedDetector(44100, 1.0, -6.0);
  const std::vector<double> silence = Constant(512, 0.0);
  const double smoothed = ProcessDetector(detector, silence.data(), 512);
  // Silence never passes the gate, so the gain stays at 1 and the smoothed gain climbs towards
  // that.
  EXPECT_EQ(detector.loudestLevel, -100.0);
  EXPECT_EQ(detector.gain, 1.0);
  EXPECT_GT(smoothed, 0.0);
  // 512 frames of the one-second rise: about -38.75 dB.
  EXPECT_NEAR(DecibelsOfLevel(smoothed), -38.75, 0.01);

  AutoGainDetector shortBlocks = ArmedDetector(48000, 0.0, -6.0);
  const double first = ProcessDetector(shortBlocks, silence.data(), 32);
  // 1 - exp(-32 / 48000) is about 0.000666, the share of the way to 1 covered in one short block.
  EXPECT_NEAR(first, 0.000666, 1e-6);
  EXPECT_NEAR(DecibelsOfLevel(first), -63.5, 0.05);
}

TEST(AutoGainDetector, FallsFastToALowerGain)
{
  AutoGainDetector detector = ArmedDetector(44100, 0.0, -6.0);
  // Starts above the gain to be learned, about 0.501, so the fall coefficient applies. The
  // distance of 3.499 shrinks to about 1.287 over the 441 frames.
  detector.smoothedGain = 4.0;
  const std::vector<double> full = Constant(441, 1.0);  // 10 ms
  ProcessDetector(detector, full.data(), 441);
  EXPECT_NEAR(DecibelsOfLevel(detector.gain), -6.0, 1e-12);
  // One fall time constant: (4 - g) shrinks by e.
  EXPECT_NEAR(detector.smoothedGain - detector.gain, (4.0 - detector.gain) * std::exp(-1.0), 1e-6);
}

TEST(AutoGainDetector, ThePairGivesTheBitsOfEachDetectorAlone)
{
  // A fixed seed makes the run repeatable.
  std::mt19937 random(4);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  for (const double mode : {0.0, 1.0})
  {
    AutoGainDetector pairLeft = ArmedDetector(44100, mode, -6.0);
    AutoGainDetector pairRight = ArmedDetector(44100, mode, -6.0);
    pairRight.smoothedGain = 3.0;  // one channel falls while the other rises
    // Copied after the 3.0 is set, so each single detector starts from the same state as its
    // partner in the pair.
    AutoGainDetector singleLeft = pairLeft, singleRight = pairRight;
    for (int block = 0; block < 6; ++block)
    {
      // The left channel grows from 0.1 to 0.6 while the right shrinks from 0.9 to 0.4, so the two
      // channels differ in when they learn.
      const double scale = 0.1 * (block + 1);
      std::vector<double> left(200), right(200);
      for (size_t i = 0; i < left.size(); ++i)
        left[i] = sample(random) * scale, right[i] = sample(random) * (1.0 - scale);
      ProcessDetectorPair(pairLeft, pairRight, left.data(), right.data(), 200);
      const double leftAlone = ProcessDetector(singleLeft, left.data(), 200);
      const double rightAlone = ProcessDetector(singleRight, right.data(), 200);
      // Exact and fatal: the state carries over from block to block, so after a first difference
      // the later blocks would say nothing new.
      ASSERT_EQ(pairLeft.smoothedGain, leftAlone) << mode << ":" << block;
      ASSERT_EQ(pairRight.smoothedGain, rightAlone) << mode << ":" << block;
      ASSERT_EQ(pairLeft.loudestLevel, singleLeft.loudestLevel);
      ASSERT_EQ(pairRight.gain, singleRight.gain);
    }
  }
}
