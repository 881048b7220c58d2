// The meter stage as the editor sees it: the values of the level bars and
// hold marks, the readouts' texts, and the readouts' reset requests.

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "processor/Decibels.h"
#include "processor/EnvelopeFollower.h"
#include "processor/IReadOutControl.h"
#include "tests/processor/PluginHarness.h"
#include "tests/support/AllocationHooks.h"

namespace
{
enum Meter
{
  kPeakLeft = 0,
  kPeakRight,
  kRmsLeft,
  kRmsRight
};

// The meter value of a linear level: -24 dB to 0 dB as 0 to 1.
double MeterValueOf(double level)
{
  const double value = (DecibelsOfLevel(level) + 24.0) / 24.0;
  return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

std::string TextOf(double level)
{
  char text[16];
  std::snprintf(text, sizeof(text), "%2.2f", DecibelsOfLevel(level));
  return text;
}

// The release coefficient of the meter followers: 1000 ms at the block rate.
double MeterRelease(int rate, int frames)
{
  return EnvelopeTimeCoefficient(1000.0, rate / frames);
}

struct MeterProbe
{
  explicit MeterProbe(double rate = 44100.0, int maxBlockSize = 512) : strip(rate, maxBlockSize) {}

  IGraphics& Graphics() { return *strip.Plugin().EditorGraphics(); }
  double Bar(int meter) { return Graphics().ControlAt(strip.Plugin().MeterControlIdx(meter))->Value(); }
  double Mark(int meter) { return Graphics().ControlAt(strip.Plugin().HoldControlIdx(meter))->Value(); }
  std::string PeakText() { return strip.Plugin().PeakReadout()->ShownText(); }
  std::string RmsText() { return strip.Plugin().RmsReadout()->ShownText(); }

  // A press on a readout, as the editor delivers it.
  void Click(IReadOutControl* readout)
  {
    const EditorRect rect = readout->Rect();
    MouseModifiers left;
    left.left = true;
    Graphics().OnMouseDown(rect.left + 2, rect.top + 2, left);
    Graphics().OnMouseUp(rect.left + 2, rect.top + 2, left);
  }

  void Run(int frames, double left, double right) { strip.RunConstant(frames, left, right); }
  // Silent blocks until the smoothed width reaches its 100 %, so that the
  // width stage passes unequal channels unchanged.
  void Settle(int frames)
  {
    for (int block = 0; block < 40; ++block)
      Run(frames, 0.0);
  }
  void Run(int frames, double both) { strip.RunConstant(frames, both, both); }

  PluginHarness strip;
};
}

TEST(Meters, SilenceFromConstructionShowsNothing)
{
  MeterProbe probe;
  for (int block = 0; block < 300; ++block)
    probe.Run(512, 0.0);
  for (int meter = 0; meter < 4; ++meter)
  {
    EXPECT_EQ(probe.Bar(meter), 0.0) << meter;
    EXPECT_EQ(probe.Mark(meter), 0.0) << meter;
  }
  EXPECT_EQ(probe.PeakText(), "");
  EXPECT_EQ(probe.RmsText(), "");

  // Holds and highest values stayed at -100 dB: a level just above it is a
  // new highest value at once, and still below the scale.
  const double faint = GainOfDecibels(-99.0);
  probe.Run(512, faint);
  EXPECT_EQ(probe.PeakText(), TextOf(faint));
  EXPECT_EQ(probe.PeakText(), "-99.00");
  EXPECT_EQ(probe.RmsText(), "-99.00");
  EXPECT_EQ(probe.Bar(kPeakLeft), 0.0);
  EXPECT_EQ(probe.Mark(kRmsRight), 0.0);
}

TEST(Meters, HalfEverywhereGivesMinusSixDecibelsOnEveryBarMarkAndReadout)
{
  MeterProbe probe;
  probe.Run(512, 0.5);
  for (int meter = 0; meter < 4; ++meter)
  {
    EXPECT_EQ(probe.Bar(meter), MeterValueOf(0.5)) << meter;
    EXPECT_EQ(probe.Mark(meter), MeterValueOf(0.5)) << meter;
    EXPECT_NEAR(probe.Bar(meter), 0.7491, 5e-5) << meter;
  }
  EXPECT_EQ(probe.PeakText(), "-6.02");
  EXPECT_EQ(probe.RmsText(), "-6.02");
}

TEST(Meters, ANegativeBlockDoesNotRaiseThePeakButCountsInTheRms)
{
  {
    SCOPED_TRACE("from construction");
    MeterProbe probe;
    probe.Run(512, -0.25);
    EXPECT_EQ(probe.Bar(kPeakLeft), 0.0);
    EXPECT_EQ(probe.Bar(kPeakRight), 0.0);
    EXPECT_EQ(probe.PeakText(), "");
    EXPECT_EQ(probe.Bar(kRmsLeft), MeterValueOf(0.25));
    EXPECT_EQ(probe.RmsText(), "-12.04");
  }
  {
    SCOPED_TRACE("after a positive block: the peak falls with its release");
    MeterProbe probe;
    probe.Run(512, 0.5);
    probe.Run(512, -0.5);
    EXPECT_EQ(probe.Bar(kPeakLeft), MeterValueOf(0.5 * MeterRelease(44100, 512)));
    EXPECT_EQ(probe.Mark(kPeakLeft), MeterValueOf(0.5));  // the hold stays
    EXPECT_EQ(probe.Bar(kRmsLeft), MeterValueOf(0.5));
  }
}

TEST(Meters, HoldsAreReleasedEveryThreeSecondsOfBlocksToThePresentLevel)
{
  struct Case
  {
    double rate;
    int frames;
    int period;
  };
  for (const Case& test : {Case{44100.0, 512, 258}, Case{48000.0, 512, 279}, Case{44100.0, 441, 300}})
  {
    SCOPED_TRACE(test.period);
    MeterProbe probe(test.rate, test.frames);
    // A loud first block, then a steady lower level: the hold keeps the loud
    // level until the release, then drops to the present level.
    std::vector<double> marks;
    std::vector<double> bars;
    for (int block = 1; block <= 2 * test.period + 2; ++block)
    {
      // A second loud block right after the first release: the next release
      // comes N blocks after the first.
      const bool loud = block == 1 || block == test.period + 2;
      probe.Run(test.frames, loud ? 0.5 : 0.25);
      marks.push_back(probe.Mark(kPeakLeft));
      bars.push_back(probe.Bar(kPeakLeft));
    }
    const double loudMark = MeterValueOf(0.5);
    for (int block = 1; block <= test.period; ++block)
      ASSERT_EQ(marks[static_cast<size_t>(block - 1)], loudMark) << "block " << block;
    // Block N + 1 releases, and the hold rises to the present level at once.
    EXPECT_EQ(marks[static_cast<size_t>(test.period)], bars[static_cast<size_t>(test.period)]);
    EXPECT_LT(marks[static_cast<size_t>(test.period)], loudMark);
    EXPECT_GT(marks[static_cast<size_t>(test.period)], MeterValueOf(0.25));
    for (int block = test.period + 2; block <= 2 * test.period; ++block)
      ASSERT_EQ(marks[static_cast<size_t>(block - 1)], loudMark) << "block " << block;
    EXPECT_EQ(marks[static_cast<size_t>(2 * test.period)], bars[static_cast<size_t>(2 * test.period)]);
    // Releases leave the readouts alone.
    EXPECT_EQ(probe.PeakText(), "-6.02");
  }
}

TEST(Meters, FramesAboveTheRateReleaseTheHoldsInEveryBlock)
{
  MeterProbe probe(1000.0, 2048);
  probe.Run(2000, 0.5);
  EXPECT_EQ(probe.Mark(kPeakLeft), MeterValueOf(0.5));
  // A block rate of 0 makes the followers take each value at once.
  probe.Run(2000, 0.25);
  for (int meter = 0; meter < 4; ++meter)
  {
    EXPECT_EQ(probe.Bar(meter), MeterValueOf(0.25)) << meter;
    EXPECT_EQ(probe.Mark(meter), probe.Bar(meter)) << meter;
  }
  probe.Run(2000, 0.0);
  EXPECT_EQ(probe.Mark(kPeakRight), 0.0);
  EXPECT_EQ(probe.PeakText(), "-6.02");
  EXPECT_EQ(probe.RmsText(), "-6.02");
}

TEST(Meters, AReadoutClickResetsAtTheNextProcessedBlockOnce)
{
  MeterProbe probe;
  MorvekLintora& plugin = probe.strip.Plugin();
  probe.Run(512, 0.5);
  for (int block = 0; block < 300; ++block)  // the level falls below -100 dB
    probe.Run(512, 0.0);
  ASSERT_EQ(probe.PeakText(), "-6.02");

  // Three presses while no audio is processed: one request, still pending
  // after an empty block and a bypassed one.
  for (int press = 0; press < 3; ++press)
    probe.Click(plugin.PeakReadout());
  probe.strip.Run({}, {});
  plugin.SetBypassed(true);
  probe.Run(512, 0.5);
  plugin.SetBypassed(false);
  EXPECT_TRUE(plugin.PeakReadout()->mResetRequested.load());
  EXPECT_EQ(probe.PeakText(), "-6.02");

  // The next block takes it; in silence the text stays.
  probe.Run(512, 0.0);
  EXPECT_FALSE(plugin.PeakReadout()->mResetRequested.load());
  EXPECT_EQ(probe.PeakText(), "-6.02");

  // The first level above -100 dB is the new highest value; the RMS readout
  // was not reset, so it keeps its higher value.
  probe.Run(512, 0.25);
  EXPECT_EQ(probe.PeakText(), "-12.04");
  EXPECT_EQ(probe.RmsText(), "-6.02");
  // One reset only: a lower level later leaves the new highest value.
  probe.Run(512, 0.125);
  EXPECT_EQ(probe.PeakText(), "-12.04");

  // With a level present, the click shows within the block that takes it:
  // the RMS level falling from 0.25 toward 0.125 is the new highest value.
  probe.Click(plugin.RmsReadout());
  probe.Run(512, 0.125);
  const double release = MeterRelease(44100, 512);
  const double rmsLevel = (((0.25 - 0.125) * release + 0.125) - 0.125) * release + 0.125;
  EXPECT_EQ(probe.RmsText(), TextOf(rmsLevel));
  EXPECT_EQ(probe.Mark(kRmsLeft), MeterValueOf(rmsLevel));
}

TEST(Meters, AReadoutShowsTheLatestNewHighestValueOfEitherChannel)
{
  {
    SCOPED_TRACE("both channels rise in one block: the right one's text stays");
    MeterProbe probe;
    probe.Settle(512);
    probe.Run(512, 0.5, 0.25);
    EXPECT_EQ(probe.PeakText(), "-12.04");
    EXPECT_EQ(probe.RmsText(), "-12.04");
    EXPECT_EQ(probe.Mark(kPeakLeft), MeterValueOf(0.5));
    EXPECT_EQ(probe.Mark(kPeakRight), MeterValueOf(0.25));
  }
  {
    SCOPED_TRACE("a later rise of the lower channel");
    MeterProbe probe;
    probe.Settle(512);
    const double minus3 = GainOfDecibels(-3.0);
    const double minus5 = GainOfDecibels(-5.0);
    const double minus10 = GainOfDecibels(-10.0);
    probe.Run(512, 0.0, minus10);
    EXPECT_EQ(probe.PeakText(), "-10.00");
    probe.Run(512, minus3, minus10);
    EXPECT_EQ(probe.PeakText(), "-3.00");
    probe.Run(512, minus3, minus5);
    EXPECT_EQ(probe.PeakText(), "-5.00");
  }
}

TEST(Meters, LevelsAboveFullScaleStopTheBarsButNotTheTexts)
{
  MeterProbe probe;
  probe.Run(512, 1.5);
  for (int meter = 0; meter < 4; ++meter)
  {
    EXPECT_EQ(probe.Bar(meter), 1.0) << meter;
    EXPECT_EQ(probe.Mark(meter), 1.0) << meter;
  }
  EXPECT_EQ(probe.PeakText(), "3.52");
  EXPECT_EQ(probe.RmsText(), "3.52");

  // The largest levels still fit the readout's buffer.
  probe.Run(512, 1e300);
  EXPECT_EQ(probe.PeakText(), "6000.00");
}

TEST(Meters, SamplesThatAreNotFiniteLeaveTheMetersWorking)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  MeterProbe probe;
  // NaN never raises a peak, and a NaN measure is not followed.
  probe.strip.Run({0.5, nan, 0.5, 0.5}, {0.5, nan, 0.5, 0.5});
  EXPECT_EQ(probe.Bar(kPeakLeft), MeterValueOf(0.5));
  EXPECT_EQ(probe.Bar(kPeakRight), MeterValueOf(0.5));
  EXPECT_EQ(probe.Bar(kRmsLeft), 0.0);
  EXPECT_EQ(probe.PeakText(), "-6.02");
  EXPECT_EQ(probe.RmsText(), "");
  probe.Run(512, 0.5);
  for (int meter = 0; meter < 4; ++meter)
    EXPECT_EQ(probe.Bar(meter), MeterValueOf(0.5)) << meter;
  EXPECT_EQ(probe.RmsText(), "-6.02");

  // Finite samples whose sum of squares overflows to infinity: the peak
  // follows them, the RMS keeps its level and goes on from there.
  probe.strip.Run({1e200, 1e200}, {1e200, 1e200});
  EXPECT_EQ(probe.Bar(kPeakLeft), 1.0);
  EXPECT_EQ(probe.PeakText(), TextOf(1e200));
  EXPECT_EQ(probe.Bar(kRmsLeft), MeterValueOf(0.5));
  EXPECT_EQ(probe.RmsText(), "-6.02");
  probe.Run(2, 0.25);
  EXPECT_EQ(probe.Bar(kRmsRight), MeterValueOf((0.5 - 0.25) * MeterRelease(44100, 2) + 0.25));
}

TEST(Meters, TheMeterStageAllocatesNothing)
{
  MeterProbe probe;
  MorvekLintora& plugin = probe.strip.Plugin();
  probe.strip.Set(kAutoGainOn, 1.0);  // "Gain Level" and its knob move too
  std::vector<double> left(512);
  std::vector<double> right(512);
  std::vector<double> outLeft(512);
  std::vector<double> outRight(512);
  long allocations = 0;
  for (int block = 0; block < 400; ++block)
  {
    // A rising level sets new highest values, and so new texts, in most blocks.
    const double level = 0.01 + 0.002 * (block % 200);
    for (size_t i = 0; i < left.size(); ++i)
    {
      left[i] = level * ((i % 8) < 4 ? 1.0 : -0.5);
      right[i] = -left[i] * 0.75;
    }
    if (block % 50 == 0)
    {
      probe.Click(plugin.PeakReadout());
      probe.Click(plugin.RmsReadout());
    }
    double* inputs[2] = {left.data(), right.data()};
    double* outputs[2] = {outLeft.data(), outRight.data()};
    allocation_hooks::CountingScope counting;
    plugin.ProcessDoubleBuffers(inputs, 2, outputs, 2, block % 3 ? 512 : 300);
    allocations += counting.Count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_NE(probe.PeakText(), "");
}
