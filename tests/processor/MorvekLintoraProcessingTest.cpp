// Reset, parameter changes and the audio routine of the plug-in object, as a
// host drives them.

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "processor/Decibels.h"
#include "processor/DcBlocker.h"
#include "processor/EnvelopeFollower.h"
#include "processor/ParamSmoother.h"
#include "tests/processor/PluginHarness.h"

namespace
{
using Setting = std::pair<int, double>;

// A fixed seed gives the same samples on every call, so two plug-ins can be fed equal blocks and
// compared bit for bit. Values lie between -amplitude and amplitude.
std::vector<double> Noise(int frames, unsigned seed, double amplitude = 1.0)
{
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> sample(-amplitude, amplitude);
  std::vector<double> samples(static_cast<size_t>(frames));
  for (double& value : samples)
    value = sample(random);
  return samples;
}

// Switches on the DC blockers, gain, pan, width, clip, limit and automatic gain. Mute, the channel
// selector and the polarity switches stay as they are, so the signal still reaches the output.
void EveryStageOn(PluginHarness& strip)
{
  for (const Setting& setting : std::vector<Setting>{{kDcBlock, 1}, {kGainLevel, 3}, {kPan, 30}, {kStereoWidth, 150},
                                                     {kClip, 1}, {kLimit, 1}, {kAutoGainOn, 1}})
    strip.Set(setting.first, setting.second);
}

// Frames above the rate: the block rate is 0 and the smoothers jump to their
// targets, so a stage's effect shows on the first block.
constexpr double kInstantRate = 48.0;
// The block rate is a whole-number division: 48 / 64 is 0.
constexpr int kInstantFrames = 64;
}

// The fraction of the rate must be dropped: 44100.9 has to give the pole of 44100. Silent input
// still yields a tiny output because the expected values include an offset of 1e-23. The first
// sample is that offset times a0; afterwards the input no longer changes, so each output is the
// previous one times the pole.
TEST(MorvekLintoraReset, DcCoefficientsFollowTheWholeHertzRate)
{
  PluginHarness strip(44100.9, 64);
  strip.Set(kDcBlock, 1);
  // Equal channels allow the exact comparison. The width smoother is still climbing from zero
  // here, but it scales the difference between the channels, which is 0.
  const StereoBlock out = strip.RunConstant(4, 0.0, 0.0);
  const double pole = DcBlockerPole(44100);
  const double a0 = (pole + 1.0) * 0.5;
  for (const std::vector<double>* channel : {&out.left, &out.right})
  {
    EXPECT_EQ((*channel)[0], a0 * 1e-23);
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ((*channel)[i], pole * (*channel)[i - 1]) << i;
  }
}

// The rates cover a value that is no number, a negative one, zero, one that truncates to 0 and one
// too large for a 32-bit integer. Noise of up to 4.0 makes clip and limit work to hold full scale.
// A NaN output fails as well, because its comparison with 1.0 is false.
TEST(MorvekLintoraReset, OddHostRatesStillProcessSafely)
{
  for (const double rate : {std::nan(""), -44100.0, 0.0, 0.25, 1e12})
  {
    SCOPED_TRACE(rate);
    PluginHarness strip(rate, 64);
    EveryStageOn(strip);
    for (int block = 0; block < 4; ++block)
    {
      const StereoBlock out = strip.Run(Noise(64, block, 4.0), Noise(64, block + 10, 4.0));
      for (int i = 0; i < 64; ++i)
      {
        ASSERT_LE(std::fabs(out.left[i]), 1.0);
        ASSERT_LE(std::fabs(out.right[i]), 1.0);
      }
    }
    // The automatic gain writes this parameter from its measurements, so a bad rate could reach it
    // even while the outputs stay within range.
    EXPECT_TRUE(std::isfinite(strip.Value(kGainLevel)));
  }
}

// Both strips get the same input, and one is reset before the fifth block. Exact equality from
// there on means that the reset left filters, smoothers, detectors and the learned gain as they
// were.
TEST(MorvekLintoraReset, AResetAtTheSameRateChangesNothingThatIsHeard)
{
  PluginHarness plain;
  PluginHarness reset;
  for (PluginHarness* strip : {&plain, &reset})
  {
    EveryStageOn(*strip);
    strip->Plugin().SetHostTempo(120.0);
  }
  for (int block = 0; block < 8; ++block)
  {
    if (block == 4)
      reset.Plugin().ResetProcessing();
    const std::vector<double> left = Noise(512, block, 0.5);
    const std::vector<double> right = Noise(512, block + 100, 0.5);
    const StereoBlock expected = plain.Run(left, right);
    const StereoBlock actual = reset.Run(left, right);
    ASSERT_EQ(actual.left, expected.left) << block;
    ASSERT_EQ(actual.right, expected.right) << block;
    ASSERT_EQ(reset.Value(kGainLevel), plain.Value(kGainLevel));
  }
}

// In silence nothing is learned and the gain climbs toward 0 dB as 1 - e^-t, with t in seconds.
// Forty blocks last 0.464 s, which gives about -8.6 dB. After the new rate the climb starts over,
// so one block of 512 / 48000 s gives about -39.5 dB, and the gain is still armed.
TEST(MorvekLintoraReset, ANewRateWhileArmedLetsTheGainClimbAgain)
{
  PluginHarness strip(44100.0, 512);
  strip.Set(kAutoGainOn, 1);
  for (int block = 0; block < 40; ++block)
    strip.RunConstant(512, 0.0, 0.0);
  EXPECT_GT(strip.Value(kGainLevel), -10.0);
  strip.Plugin().PrepareToProcess(48000.0, 512);
  strip.RunConstant(512, 0.0, 0.0);
  EXPECT_NEAR(strip.Value(kGainLevel), DecibelsOfLevel(1.0 - std::exp(-512.0 / 48000.0)), 1e-6);
}

TEST(MorvekLintoraParameters, AutoGainOnIsAMomentaryTriggerThatRestartsTheDetectors)
{
  PluginHarness strip(44100.0, 512);
  // One block lasts 512 / 44100 = 0.01161 s, and 1 - e^-0.01161 is 0.01154, or -38.75 dB. Finding
  // this value after a block shows that the climb started with that very block.
  const double firstBlockLevel = DecibelsOfLevel(1.0 - std::exp(-512.0 / 44100.0));
  EXPECT_NEAR(firstBlockLevel, -38.75, 0.01);

  strip.Set(kAutoGainOn, 1);
  // The switch reads 0 again as soon as it has been set, while the gain stays armed. The armed
  // state therefore cannot be read from the parameter, and the tests infer it from the movement of
  // Gain Level.
  EXPECT_EQ(strip.Value(kAutoGainOn), 0.0);
  strip.RunConstant(512, 0.0, 0.0);
  EXPECT_NEAR(strip.Value(kGainLevel), firstBlockLevel, 1e-9);
  strip.RunConstant(512, 0.0, 0.0);
  const double climbed = strip.Value(kGainLevel);
  EXPECT_GT(climbed, firstBlockLevel);

  strip.Set(kAutoGainOn, 1);  // pressed again while armed: starts over
  strip.RunConstant(512, 0.0, 0.0);
  EXPECT_NEAR(strip.Value(kGainLevel), firstBlockLevel, 1e-9);

  strip.Set(kAutoGainOn, 0);
  EXPECT_EQ(strip.Value(kAutoGainOn), 0.0);
  strip.RunConstant(512, 0.0, 0.0);
  EXPECT_NEAR(strip.Value(kGainLevel), firstBlockLevel, 1e-9);  // disarmed: stands still

  // Arming needs a value of at least 0.5. The gains 0 and -60, which matter when a state is
  // restored, make no difference to a direct change of the switch.
  const struct
  {
    double value;
    bool arms;
  } thresholds[] = {{0.5, true}, {0.4999, false}, {1.0, true}, {0.0, false}};
  for (const auto& threshold : thresholds)
  {
    for (const double gain : {0.0, -60.0, 7.0})
    {
      PluginHarness fresh(44100.0, 512);
      fresh.Set(kGainLevel, gain);
      fresh.Set(kAutoGainOn, threshold.value);
      EXPECT_EQ(fresh.Value(kAutoGainOn), 0.0);
      fresh.RunConstant(512, 0.0, 0.0);
      if (threshold.arms)
        EXPECT_NEAR(fresh.Value(kGainLevel), firstBlockLevel, 1e-9) << threshold.value << " " << gain;
      else
        EXPECT_EQ(fresh.Value(kGainLevel), gain) << threshold.value;
    }
  }
}

TEST(MorvekLintoraParameters, FirstArmedBlockWritesTheSmallerGainClampedToTheRange)
{
  // A block of 32 frames at 48000 Hz lasts 0.67 ms, too short for the climb to reach the bottom of
  // the range, so the written value has to be the range's minimum exactly.
  PluginHarness shortBlocks(48000.0, 32);
  shortBlocks.Set(kAutoGainOn, 1);
  shortBlocks.RunConstant(32, 0.0, 0.0);
  EXPECT_EQ(shortBlocks.Value(kGainLevel), -60.0);  // -63.5 dB computed
}

// A restored switch of 0.5 or more always arms. Below that, the gain stays armed only if it was
// armed before and the restored Gain Level is 0 or -60. Afterwards the switch reads 1 exactly when
// the gain is armed and the level is one of those two values; -0.0 counts as 0.
TEST(MorvekLintoraParameters, RestoreKeepsTheArmedGainWhenGainLevelIsAtZeroOrTheBottom)
{
  const double firstBlockLevel = DecibelsOfLevel(1.0 - std::exp(-512.0 / 44100.0));
  const struct
  {
    bool armedBefore;
    double restoredOn;
    double gain;
    bool armedAfter;
    double onAfter;
  } rows[] = {
    // either, on, 0 or -60 -> armed, switch stays on
    {false, 1, 0.0, true, 1},    {true, 1, 0.0, true, 1},     {false, 1, -0.0, true, 1},  {true, 0.7, -60.0, true, 1},
    // either, on, any other -> armed, switch off
    {false, 1, 0.05, true, 0},   {true, 1, -59.9, true, 0},   {false, 0.5, 12.0, true, 0},
    // armed, off, 0 or -60 -> stays armed, switch on
    {true, 0, 0.0, true, 1},     {true, 0.2, -60.0, true, 1}, {true, 0, -0.0, true, 1},
    // armed, off, any other -> disarmed
    {true, 0, 0.05, false, 0},   {true, 0, -59.9, false, 0},
    // disarmed, off, any -> disarmed
    {false, 0, 0.0, false, 0},   {false, 0, -60.0, false, 0}, {false, 0.4999, 3.0, false, 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(testing::Message() << "armed " << row.armedBefore << " on " << row.restoredOn << " gain " << row.gain);
    PluginHarness strip(44100.0, 512);
    // No block runs between this press and the restore, so an armed row shows the first block's
    // level whether the restore restarts the climb or merely keeps it.
    if (row.armedBefore)
      strip.Set(kAutoGainOn, 1);

    ByteChunk state;
    // The state is written in index order, eight bytes for each parameter, as UnserializeParams
    // reads it. Parameters other than the two under test get their defaults.
    for (int index = 0; index < kNumParams; ++index)
    {
      double value = strip.Plugin().ParamAt(index)->Default();
      if (index == kAutoGainOn)
        value = row.restoredOn;
      if (index == kGainLevel)
        value = row.gain;
      state.PutDouble(value);
    }
    ASSERT_EQ(strip.Plugin().UnserializeParams(state, 0), kNumParams * 8);
    EXPECT_EQ(strip.Value(kAutoGainOn), row.onAfter);

    // The silent block reveals the hidden state: an armed gain overwrites the restored level with
    // the first step of the climb, a disarmed one leaves it untouched.
    strip.RunConstant(512, 0.0, 0.0);
    if (row.armedAfter)
      EXPECT_NEAR(strip.Value(kGainLevel), firstBlockLevel, 1e-9);
    else
      EXPECT_EQ(strip.Value(kGainLevel), row.gain);
  }
}

TEST(MorvekLintoraParameters, ModeAndTargetAreLearnedAnewAndTheSameBlockAppliesTheGain)
{
  // At 10 Hz a block of 512 frames is far longer than the detectors' time
  // constants and the smoothers' block rate is 0, so each block settles.
  PluginHarness strip(10.0, 512);
  // The two halves of the signal differ so that peak and RMS disagree. The peak is 0.5, or -6.02
  // dB. The mean square is (0.25 + 0.0625) / 2 = 0.15625, whose root 0.3953 is -8.06 dB.
  std::vector<double> signal(512);
  for (size_t i = 0; i < signal.size(); ++i)
    signal[i] = i % 2 ? -0.25 : 0.5;

  strip.Set(kAutoGainOn, 1);
  // The steps run on one strip and each changes a single setting, so their order matters: the
  // third still measures RMS because the second chose it. The result is the target minus the
  // measured level, as in -20 + 8.0618 = -11.9382.
  const struct
  {
    Setting change;
    double gainLevel;
  } steps[] = {
    {{kAutoGainLevel, -6}, 0.0206},      // peak 0.5 to -6 dB
    {{kAutoGainMode, 1}, 2.0618},        // RMS 0.3953 to -6 dB
    {{kAutoGainLevel, -20}, -11.9382},   // RMS to -20 dB: the gain falls
    {{kAutoGainMode, 0}, -13.9794},      // peak to -20 dB
  };
  for (const auto& step : steps)
  {
    strip.Set(step.change.first, step.change.second);
    const StereoBlock out = strip.Run(signal, signal);
    const double gainLevel = strip.Value(kGainLevel);
    EXPECT_NEAR(gainLevel, step.gainLevel, 1e-4);
    // The factor is computed from the gain written during this block. Exact equality from the
    // first sample on shows that the block that learned the gain was also the one it was applied
    // to.
    const double factor = GainOfDecibels(gainLevel);
    for (size_t i = 0; i < signal.size(); ++i)
    {
      ASSERT_EQ(out.left[i], signal[i] * factor) << i;
      ASSERT_EQ(out.right[i], signal[i] * factor) << i;
    }
  }
}

// The louder channel decides, so the quieter one ends 6.02 dB below the target. Running both
// arrangements catches a detector that listens to one side only.
TEST(MorvekLintoraParameters, TheSmallerGainOfTheTwoChannelsIsWritten)
{
  // Left at 0.5 needs +0.02 dB, right at 0.25 needs +6.02 dB to reach -6 dB.
  for (const bool swapped : {false, true})
  {
    PluginHarness strip(10.0, 512);  // settles within one block
    strip.Set(kAutoGainOn, 1);
    const std::vector<double> louder(512, 0.5);
    const std::vector<double> quieter(512, 0.25);
    strip.Run(swapped ? quieter : louder, swapped ? louder : quieter);
    EXPECT_NEAR(strip.Value(kGainLevel), -DecibelsOfLevel(0.5) - 6.0, 1e-9) << swapped;
  }
}

// Ten blocks take the climb to about -19.2 dB. A level of zero, of either sign, sends it back to
// the first block's -38.75 dB. With 5.0 the next block simply writes over the given value and
// continues upward.
TEST(MorvekLintoraParameters, AGainLevelOfExactlyZeroRestartsTheDetectors)
{
  const double firstBlockLevel = DecibelsOfLevel(1.0 - std::exp(-512.0 / 44100.0));
  for (const double given : {0.0, -0.0, 5.0})
  {
    PluginHarness strip(44100.0, 512);
    strip.Set(kAutoGainOn, 1);
    for (int block = 0; block < 10; ++block)
      strip.RunConstant(512, 0.0, 0.0);
    const double climbed = strip.Value(kGainLevel);
    strip.Set(kGainLevel, given);
    strip.RunConstant(512, 0.0, 0.0);
    // -0.0 compares equal to 0.0, so both zeros take this branch.
    if (given == 0.0)
      EXPECT_NEAR(strip.Value(kGainLevel), firstBlockLevel, 1e-9) << given;
    else
      EXPECT_GT(strip.Value(kGainLevel), climbed) << given;  // overwritten, the climb goes on
  }
}

TEST(MorvekLintoraParameters, TheHostIsNeverToldOfTheAutomaticGain)
{
  // Counts the three callbacks together, so any notice to the host shows, whatever its kind.
  struct CountingListener : HostEditListener
  {
    int calls = 0;
    void BeginEdit(int) override { ++calls; }
    void PerformEdit(int, double) override { ++calls; }
    void EndEdit(int) override { ++calls; }
  } listener;

  PluginHarness strip(44100.0, 512);
  strip.Plugin().SetHostEditListener(&listener);
  strip.Plugin().SetParameterFromGUI(kAutoGainOn, 1.0);
  EXPECT_EQ(listener.calls, 1);  // the press itself
  listener.calls = 0;
  for (int block = 0; block < 20; ++block)
    strip.Run(Noise(512, block, 0.3), Noise(512, block + 1, 0.3));
  // Shows that the automatic gain really moved the parameter; without this, a count of zero would
  // prove nothing.
  EXPECT_NE(strip.Value(kGainLevel), 0.0);
  EXPECT_EQ(listener.calls, 0);
  strip.Plugin().SetHostEditListener(nullptr);
}

// 13 is the first index past the table and -1 the last one before it. Each is announced with both
// values of the flag, and the next block must match that of a strip that was never probed.
TEST(MorvekLintoraParameters, IndicesOutsideTheTableChangeNothing)
{
  PluginHarness probed;
  PluginHarness plain;
  for (const int index : {-1, 13, 1000})
  {
    probed.Plugin().ParameterChanged(index, false);
    probed.Plugin().ParameterChanged(index, true);
  }
  const std::vector<double> left = Noise(512, 1);
  const std::vector<double> right = Noise(512, 2);
  const StereoBlock expected = plain.Run(left, right);
  const StereoBlock actual = probed.Run(left, right);
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.right, expected.right);
}

TEST(MorvekLintoraAudio, StageEffectsOnSimpleSignals)
{
  // Pan at either end doubles one channel and silences the other: 0.25 becomes 0.5 at +100. For
  // the width, 0.75 and 0.25 have a mean of 0.5 and a half difference of 0.25. Width 0 leaves the
  // mean; at 200 the mean part comes out as 0.25 and the difference part as 0.5, hence 0.75 and
  // -0.25.
  const struct
  {
    const char* what;
    std::vector<Setting> settings;
    // These levels are exact in binary and so are the expected results, which permits comparing
    // without a tolerance.
    double inLeft, inRight, outLeft, outRight;
  } cases[] = {
    {"neutral", {}, 0.75, 0.25, 0.75, 0.25},
    {"selector L", {{kChannelSelector, 1}}, 0.75, 0.25, 0.75, 0.75},
    {"selector R", {{kChannelSelector, 2}}, 0.75, 0.25, 0.25, 0.25},
    {"selector RL", {{kChannelSelector, 3}}, 0.75, 0.25, 0.25, 0.75},
    {"selector 2.6 truncates", {{kChannelSelector, 2.6}}, 0.75, 0.25, 0.25, 0.25},
    {"polarity L", {{kPhaseRevL, 1}}, 0.75, 0.25, -0.75, 0.25},
    {"polarity both", {{kPhaseRevL, 1}, {kPhaseRevR, 1}}, 0.75, 0.25, -0.75, -0.25},
    {"pan +100", {{kPan, 100}}, 0.75, 0.25, 0.0, 0.5},
    {"pan -100", {{kPan, -100}}, 0.75, 0.25, 1.5, 0.0},
    {"width 0", {{kStereoWidth, 0}}, 0.75, 0.25, 0.5, 0.5},
    {"width 200", {{kStereoWidth, 200}}, 0.75, 0.25, 0.75, -0.25},
    {"clip off", {}, 1.5, -3.0, 1.5, -3.0},
    {"clip on", {{kClip, 1}}, 1.5, -3.0, 1.0, -1.0},
    {"clip keeps full scale", {{kClip, 1}}, 1.0, -1.0, 1.0, -1.0},
    {"mute beats every other stage", {{kMute, 1}, {kGainLevel, 20}, {kPan, 50}, {kDcBlock, 1}}, 0.75, 0.25, 0.0, 0.0},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.what);
    PluginHarness strip(kInstantRate, kInstantFrames);
    for (const Setting& setting : testCase.settings)
      strip.Set(setting.first, setting.second);
    const StereoBlock out = strip.RunConstant(kInstantFrames, testCase.inLeft, testCase.inRight);
    for (int i = 0; i < kInstantFrames; ++i)
    {
      ASSERT_EQ(out.left[i], testCase.outLeft) << i;
      ASSERT_EQ(out.right[i], testCase.outRight) << i;
    }
  }
}

// The single input feeds both channels before the selector acts, so picking, copying or swapping
// sides must all return the input unchanged.
TEST(MorvekLintoraAudio, AMonoTrackRunsAsTwoEqualChannels)
{
  const std::vector<double> input = Noise(kInstantFrames, 5);
  for (const double selector : {0.0, 1.0, 2.0, 3.0})
  {
    PluginHarness strip(kInstantRate, kInstantFrames);
    strip.Set(kChannelSelector, selector);
    const StereoBlock out = strip.RunMono(input);
    EXPECT_EQ(out.left, input) << selector;
    EXPECT_EQ(out.right, input) << selector;
  }
}

// One strip is muted for six blocks and then has to match the open one exactly. That requires the
// filters to have run on the real input, and the width smoother, which starts from zero, to have
// moved on during the mute.
TEST(MorvekLintoraAudio, MuteKeepsTheDcBlockersFollowingTheInput)
{
  PluginHarness muted;
  PluginHarness open;
  for (PluginHarness* strip : {&muted, &open})
    strip->Set(kDcBlock, 1);
  muted.Set(kMute, 1);
  for (int block = 0; block < 12; ++block)
  {
    if (block == 6)
      muted.Set(kMute, 0);
    std::vector<double> left = Noise(512, block, 0.1);
    std::vector<double> right = Noise(512, block + 50, 0.1);
    // The offset is on the left only. A DC blocker that stood still during the mute would let it
    // through as a jump in block 6.
    for (double& sample : left)
      sample += 0.4;
    const StereoBlock expected = open.Run(left, right);
    const StereoBlock actual = muted.Run(left, right);
    if (block < 6)
    {
      EXPECT_EQ(actual.left, std::vector<double>(512, 0.0));
      EXPECT_EQ(actual.right, std::vector<double>(512, 0.0));
    }
    else
    {
      EXPECT_EQ(actual.left, expected.left) << block;
      EXPECT_EQ(actual.right, expected.right) << block;
    }
  }
}

TEST(MorvekLintoraAudio, TheFirstBlockStartsTheSmoothersFromZeroAndANewSizeOnlyRetimesThem)
{
  // 44100 / 512 is 86 in whole numbers. The coefficient is the share of the distance left after a
  // block, about 0.0977: 90.23 % is reached after one block and 1 - 0.0977² = 99.04 % after two.
  const double firstCoefficient = SmootherCoefficient(44100 / 512);
  const struct
  {
    const char* what;
    Setting setting;
    double inLeft, inRight;
    // The measures read the smoothed value back from the sound. Inputs of 1 and -1 hold nothing
    // but difference, so the left output is the width itself. For the gain, 5.41 is 0.9023 times 6
    // dB: the smoothing runs in decibels and not on the factor.
    double (*measure)(const StereoBlock&);
    double first, second;
  } cases[] = {
    {"width 100 %", {kStereoWidth, 100}, 1.0, -1.0, [](const StereoBlock& out) { return out.left[0] * 100.0; }, 90.23, 99.04},
    {"gain +6 dB", {kGainLevel, 6}, 0.5, 0.5, [](const StereoBlock& out) { return DecibelsOfLevel(out.left[0] / 0.5); }, 5.41, 5.94},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.what);
    PluginHarness strip(44100.0, 512);
    strip.Set(testCase.setting.first, testCase.setting.second);
    EXPECT_NEAR(testCase.measure(strip.RunConstant(512, testCase.inLeft, testCase.inRight)), testCase.first, 0.01);
    const double second = testCase.measure(strip.RunConstant(512, testCase.inLeft, testCase.inRight));
    EXPECT_NEAR(second, testCase.second, 0.01);
    const double target = testCase.setting.second;
    EXPECT_NEAR(testCase.first, target * (1.0 - firstCoefficient), 0.01);

    // 256 frames: block rate 172; the smoothed value goes on from where it
    // stands with the new coefficient.
    const double shorter = SmootherCoefficient(44100 / 256);
    // Only the width is followed into the shorter block. The step is (1 - c) * target + c *
    // previous, with c belonging to the new block rate. A restart from zero would leave out the
    // second term.
    if (testCase.setting.first == kStereoWidth)
    {
      EXPECT_NEAR(testCase.measure(strip.RunConstant(256, testCase.inLeft, testCase.inRight)),
                  (1.0 - shorter) * target + shorter * second, 1e-9);
    }
  }
}

TEST(MorvekLintoraAudio, BlocksOfVaryingSizeReachTheTargets)
{
  const struct
  {
    const char* what;
    Setting setting;
    double inLeft, inRight;
    double (*measure)(const StereoBlock&);
    double expected;
  } cases[] = {
    {"gain -60 dB", {kGainLevel, -60}, 0.5, 0.5, [](const StereoBlock& out) { return DecibelsOfLevel(out.left[0] / 0.5); }, -60.0},
    {"pan +100", {kPan, 100}, 0.5, 0.5, [](const StereoBlock& out) { return out.right[0]; }, 1.0},
    {"width 0 %", {kStereoWidth, 0}, 1.0, -1.0, [](const StereoBlock& out) { return out.left[0]; }, 0.0},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.what);
    PluginHarness strip(44100.0, 64);
    strip.Set(testCase.setting.first, testCase.setting.second);
    StereoBlock out;
    // The sizes cycle through 31, 32 and 33 frames, so the block rate changes every time: 1422,
    // 1378, 1336. Smoothers that began again at each new size would never come within 1e-6 of the
    // target.
    for (int block = 0; block < 700; ++block)  // about half a second, no two neighbours alike
      out = strip.RunConstant(31 + block % 3, testCase.inLeft, testCase.inRight);
    EXPECT_NEAR(testCase.measure(out), testCase.expected, 1e-6);
  }
}

// 1000 / 1001 is 0 in whole numbers, so the gain jumps to its target. Checking the first and the
// last frame shows that the whole block has it.
TEST(MorvekLintoraAudio, FramesAboveTheRateApplyTheTargetsAtOnce)
{
  PluginHarness strip(1000.0, 2048);
  strip.Set(kGainLevel, 6);
  const StereoBlock out = strip.RunConstant(1001, 0.5, 0.5);
  EXPECT_EQ(out.left[0], 0.5 * GainOfDecibels(6.0));
  EXPECT_EQ(out.right[1000], 0.5 * GainOfDecibels(6.0));
}

// Frame counts of 0 and -5 must touch neither the buffers nor the state. A negative count turned
// into an unsigned size would become enormous, while the outputs hold just four samples of -7.0 to
// reveal any write.
TEST(MorvekLintoraAudio, EmptyBlocksChangeNothing)
{
  PluginHarness probed;
  PluginHarness plain;
  for (PluginHarness* strip : {&probed, &plain})
  {
    EveryStageOn(*strip);
    strip->Plugin().SetHostTempo(90.0);
  }
  const std::vector<double> left = Noise(512, 11, 2.0);
  const std::vector<double> right = Noise(512, 12, 2.0);
  plain.Run(left, right);
  probed.Run(left, right);

  for (const int frames : {0, -5})
  {
    std::vector<double> inLeft = left;
    std::vector<double> inRight = right;
    std::vector<double> outLeft(4, -7.0);
    std::vector<double> outRight(4, -7.0);
    double* inputs[2] = {inLeft.data(), inRight.data()};
    double* outputs[2] = {outLeft.data(), outRight.data()};
    probed.Plugin().ProcessBlock(inputs, outputs, frames);
    EXPECT_EQ(outLeft, std::vector<double>(4, -7.0));
    EXPECT_EQ(outRight, std::vector<double>(4, -7.0));
    EXPECT_EQ(inLeft, left);
  }
  // The tempo change and the swapped channels give the following block new work for every stage,
  // so state disturbed by the empty calls would show in the comparison.
  probed.Plugin().SetHostTempo(60.0);
  plain.Plugin().SetHostTempo(60.0);
  const StereoBlock expected = plain.Run(right, left);
  const StereoBlock actual = probed.Run(right, left);
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(probed.Value(kGainLevel), plain.Value(kGainLevel));
}

// One beat lasts 60000 / tempo milliseconds, so 90 gives 666.7 and 60 gives 1000. Zero, negative,
// infinite and NaN tempos mean 500 ms and do not keep the previous tempo. The tiny ones do too:
// 60000 / 1e-310 overflows to infinity.
TEST(MorvekLintoraAudio, LimiterReleaseIsOneBeatOfTheHostTempo)
{
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* what;
    std::vector<double> tempos;  // one block each; the limited block runs at the last
    double releaseMs;
  } cases[] = {
    {"no tempo", {0.0}, 500.0},
    {"90", {90.0}, 60000.0 / 90.0},
    {"120", {120.0}, 500.0},
    {"120 then 60", {120.0, 60.0}, 1000.0},
    {"90 then 0: as without tempo", {90.0, 0.0}, 500.0},
    {"90 then NaN", {90.0, nan}, 500.0},
    {"90 then negative", {90.0, -30.0}, 500.0},
    {"90 then infinite", {90.0, infinity}, 500.0},
    {"NaN from the start", {nan, nan}, 500.0},
    {"90 then one beat too long to hold", {90.0, 1e-310}, 500.0},
    {"the smallest tempo from the start", {std::numeric_limits<double>::denorm_min()}, 500.0},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.what);
    PluginHarness strip(44100.0, 64);
    strip.Set(kLimit, 1);
    // Plays all tempos but the last over silence, which leaves the limiter's envelope at rest and
    // changes only the remembered tempo.
    for (size_t block = 0; block + 1 < testCase.tempos.size(); ++block)
    {
      strip.Plugin().SetHostTempo(testCase.tempos[block]);
      strip.RunConstant(64, 0.0, 0.0);
    }
    strip.Plugin().SetHostTempo(testCase.tempos.back());
    std::vector<double> signal(64, 0.0);
    // The envelope jumps to 2.0 at once, so the first sample leaves at 2.0 / 2.0 = 1. On the
    // second it falls from 2.0 toward 0.5 by the release coefficient and still divides the sample,
    // which makes the release time readable from one output.
    signal[0] = 2.0;
    signal[1] = 0.5;
    const StereoBlock out = strip.Run(signal, signal);
    const double release = EnvelopeTimeCoefficient(testCase.releaseMs, 44100);
    EXPECT_EQ(out.left[0], 1.0);
    EXPECT_EQ(out.left[1], 0.5 / ((2.0 - 0.5) * release + 0.5));
    EXPECT_EQ(out.right[1], out.left[1]);
  }
}

TEST(MorvekLintoraAudio, ClipAndLimitKeepEveryOutputFiniteAndWithinFullScale)
{
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  const double largest = std::numeric_limits<double>::max();
  // The large values are finite but overflow inside a stage: 60 dB is a factor of 1000, so 1e306
  // exceeds the largest double, about 1.8e308. Pan at +100 doubles the right channel, and the
  // width stage has to combine both.
  const struct
  {
    const char* what;
    std::vector<Setting> settings;
    double left, right;
  } inputs[] = {
    {"NaN", {}, nan, 0.5},
    {"infinities", {}, infinity, -infinity},
    {"NaN through the DC blockers", {{kDcBlock, 1}}, 0.5, nan},
    {"overflow in the gain", {{kGainLevel, 60}}, 1e306, -1e306},
    {"overflow in the width", {{kStereoWidth, 0}}, largest, largest},
    {"overflow in the wide width", {{kStereoWidth, 200}}, largest, -largest},
    {"overflow in the DC blockers", {{kDcBlock, 1}}, largest, -largest},
    {"overflow in the pan", {{kPan, 100}}, -largest, largest},
  };
  const std::vector<Setting> limits[] = {{{kClip, 1}}, {{kLimit, 1}}, {{kClip, 1}, {kLimit, 1}}};
  for (const auto& input : inputs)
  {
    for (const std::vector<Setting>& limit : limits)
    {
      // The first entry tells whether clip is on and the last whether limit is; a list with one
      // entry serves as both.
      SCOPED_TRACE(testing::Message() << input.what << ", clip " << (limit.front().first == kClip) << " limit "
                                      << (limit.back().first == kLimit));
      PluginHarness strip(kInstantRate, kInstantFrames);
      for (const std::vector<Setting>* settings : {&input.settings, &limit})
        for (const Setting& setting : *settings)
          strip.Set(setting.first, setting.second);
      for (int block = 0; block < 3; ++block)
      {
        std::vector<double> left = Noise(kInstantFrames, block, 0.9);
        std::vector<double> right = Noise(kInstantFrames, block + 7, 0.9);
        // The bad sample sits at frame 0, 5 and 10 in turn. The clean samples after it are checked
        // as well, so a NaN or infinity kept in a filter or envelope would be found.
        left[block * 5] = input.left;
        right[block * 5] = input.right;
        const StereoBlock out = strip.Run(left, right);
        for (int i = 0; i < kInstantFrames; ++i)
        {
          // Written as two comparisons because both are false for NaN, which therefore fails the
          // check.
          ASSERT_TRUE(out.left[i] >= -1.0 && out.left[i] <= 1.0) << block << ":" << i << " " << out.left[i];
          ASSERT_TRUE(out.right[i] >= -1.0 && out.right[i] <= 1.0) << block << ":" << i << " " << out.right[i];
        }
      }
    }
  }
}

TEST(MorvekLintoraParameters, ABlockWithNonFiniteMeasuresIsNotLearned)
{
  // Every block holds the same eight periods of a 0.7-peak sine, so only the
  // first is learned: toward -6 dB that asks for -2.9 dB in peak mode. One
  // bad sample on both channels in the fifth block must change nothing,
  // while a finite over is learned as any louder block (+6.02 dB asks for
  // +0.02 dB).
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* what;
    double sample;
    double mode;
  } cases[] = {
    {"+inf", infinity, 0},     {"-inf", -infinity, 0},           {"NaN", nan, 0},
    {"+inf, RMS", infinity, 1}, {"NaN, RMS", nan, 1},            {"squares overflow", 1e200, 0},
    {"squares overflow, RMS", 1e200, 1}, {"finite over", 2.0, 0},
  };
  std::vector<double> sine(512);
  // Taking i % 64 before the sine makes all eight periods bit-identical, and each block starts at
  // phase zero. The peak of 0.7 is hit at frame 16 of a period.
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = 0.7 * std::sin(2.0 * M_PI * static_cast<double>(i % 64) / 64.0);
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.what);
    PluginHarness clean(44100.0, 512);
    PluginHarness struck(44100.0, 512);
    for (PluginHarness* strip : {&clean, &struck})
    {
      strip->Set(kAutoGainMode, testCase.mode);
      strip->Set(kAutoGainOn, 1);
    }
    for (int block = 0; block < 260; ++block)  // about three seconds
    {
      clean.Run(sine, sine);
      std::vector<double> input = sine;
      if (block == 4)
        input[100] = testCase.sample;
      struck.Run(input, input);
    }
    // The smoothed gain has covered 1 - e^-3.02 of its climb from 0.
    const double climb = DecibelsOfLevel(1.0 - std::exp(-260.0 * 512.0 / 44100.0));
    // -2.90 dB comes from the peak. The RMS of a sine lies about 3 dB lower and would ask for
    // another gain.
    if (testCase.mode == 0)
    {
      EXPECT_NEAR(clean.Value(kGainLevel), -2.90 + climb, 0.01);
    }
    // 1e200 is finite, but its square overflows to infinity. Such a block is rejected in peak mode
    // too, so the measure that is not selected also has to be finite for a block to be learned.
    if (std::isfinite(testCase.sample) && testCase.sample * testCase.sample < infinity)
    {
      EXPECT_NEAR(struck.Value(kGainLevel), 0.02 + climb, 0.01);
    }
    else
    {
      // Exact equality, since the rejected block must leave no trace in the learned gain or in the
      // timing of its climb.
      EXPECT_EQ(struck.Value(kGainLevel), clean.Value(kGainLevel));
    }
  }
}
