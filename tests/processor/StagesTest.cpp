// The plain stages of the audio routine and its buffer operations.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "processor/Stages.h"
#include "tests/processor/StageBlocks.h"

using namespace stage_blocks;

// The first two arguments are the row width and the number of rows, and the trailing ones count
// the elements skipped after each row, not the full distance between row starts. With width 2, a
// source gap of 2 picks 1, 2, then 5, 6, then 9, 10 out of 1 to 12, while a destination gap of 1
// leaves every third element as it was.
TEST(BufferOperations, WalkRowsWithGaps)
{
  std::vector<double> source(12);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<double>(i + 1);

  std::vector<double> copied(9, -1.0);
  CopyStrided(2, 3, copied.data(), source.data(), 1, 2);
  EXPECT_EQ(copied, (std::vector<double>{1, 2, -1, 5, 6, -1, 9, 10, -1}));

  std::vector<double> added(9, 10.0);
  AddStrided(2, 3, added.data(), source.data(), 1, 2);
  EXPECT_EQ(added, (std::vector<double>{11, 12, 10, 15, 16, 10, 19, 20, 10}));

  std::vector<double> zeroed(6, 7.0);
  ZeroStrided(2, 2, zeroed.data(), 1);
  EXPECT_EQ(zeroed, (std::vector<double>{0, 0, 7, 0, 0, 7}));
}

// With gaps of zero the split into width and rows makes no difference: one by six, three by two
// and one by four each cover a contiguous run.
TEST(BufferOperations, GapFreeWalksAreContiguousAndEmptyWalksDoNothing)
{
  const std::vector<double> source{1, 2, 3, 4, 5, 6};
  std::vector<double> destination(6, 0.5);
  CopyStrided(1, 6, destination.data(), source.data(), 0, 0);
  EXPECT_EQ(destination, source);
  AddStrided(3, 2, destination.data(), source.data(), 0, 0);
  EXPECT_EQ(destination, (std::vector<double>{2, 4, 6, 8, 10, 12}));
  ZeroStrided(1, 4, destination.data(), 0);
  EXPECT_EQ(destination, (std::vector<double>{0, 0, 0, 0, 10, 12}));

  // A zero or negative count in either position must write nothing, hence the 9.0 fill, which any
  // stray write of source data or zero would change.
  std::vector<double> untouched(3, 9.0);
  CopyStrided(0, 3, untouched.data(), source.data(), 0, 0);
  AddStrided(1, 0, untouched.data(), source.data(), 0, 0);
  ZeroStrided(-1, 3, untouched.data(), 0);
  ZeroStrided(1, -3, untouched.data(), 0);
  EXPECT_EQ(untouched, (std::vector<double>(3, 9.0)));
}

// The fraction is dropped, not rounded, so 48000.75 gives 48000. Negative rates and NaN give 0 and
// large ones stop at INT32_MAX; a bare cast of NaN or 1e12 to int32_t would be undefined
// behaviour.
TEST(Stages, WholeHertzRate)
{
  const struct
  {
    double hostRate;
    int32_t rate;
  } cases[] = {
    {44100.0, 44100}, {44100.9, 44100}, {48000.75, 48000}, {0.5, 0}, {0.0, 0}, {-44100.0, 0},
    {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), INT32_MAX}, {1e12, INT32_MAX},
  };
  for (const auto& testCase : cases)
    EXPECT_EQ(WholeHertzRate(testCase.hostRate), testCase.rate) << testCase.hostRate;
}

// Each result is a pair of source channel indices, 0 for left and 1 for right. Truncation goes
// toward zero, so 2.9 selects like 2 and -0.5 like 0; whole values outside 0 to 3, and NaN, give
// the straight pair 0, 1.
TEST(Stages, ChannelSelectorTruncatesAndFallsBackToStraight)
{
  const struct
  {
    double selector;
    int left;
    int right;
  } cases[] = {
    {0, 0, 1}, {1, 0, 0}, {2, 1, 1}, {3, 1, 0}, {2.9, 1, 1}, {-0.5, 0, 1},
    {4, 0, 1}, {-1, 0, 1}, {1e300, 0, 1}, {std::nan(""), 0, 1},
  };
  for (const auto& testCase : cases)
  {
    const ChannelSources sources = SelectChannels(testCase.selector);
    EXPECT_EQ(sources.left, testCase.left) << testCase.selector;
    EXPECT_EQ(sources.right, testCase.right) << testCase.selector;
  }
}

// One side gains what the other loses, so the factors add up to 2: pan 50 gives 1 - 0.5 and 1 +
// 0.5. Centre and NaN both report inactive with factors of 1.0.
TEST(Stages, PanRaisesTheFavouredSide)
{
  const struct
  {
    double pan;
    bool active;
    double left;
    double right;
  } cases[] = {
    {100, true, 0.0, 2.0}, {-100, true, 2.0, 0.0}, {50, true, 0.5, 1.5}, {-25, true, 1.25, 0.75},
    {0, false, 1.0, 1.0}, {std::nan(""), false, 1.0, 1.0},
  };
  for (const auto& testCase : cases)
  {
    const PanFactors factors = PanFactorsFor(testCase.pan);
    EXPECT_EQ(factors.active, testCase.active) << testCase.pan;
    EXPECT_EQ(factors.left, testCase.left) << testCase.pan;
    EXPECT_EQ(factors.right, testCase.right) << testCase.pan;
  }
}

TEST(Stages, ScaleAndClip)
{
  std::vector<double> samples{0.5, -0.25, 0.0};
  ScaleSamples(samples.data(), 3, -1.0);
  EXPECT_EQ(samples, (std::vector<double>{-0.5, 0.25, -0.0}));
  // The vector comparison above can't tell -0.0 from 0.0, so the sign of the scaled zero is
  // checked separately.
  EXPECT_TRUE(std::signbit(samples[2]));

  std::vector<double> loud{1.5, -3.0, 1.0, -1.0, 0.3, std::nan(""), std::numeric_limits<double>::infinity()};
  ClipSamples(loud.data(), static_cast<int>(loud.size()));
  EXPECT_EQ(loud[0], 1.0);
  EXPECT_EQ(loud[1], -1.0);
  EXPECT_EQ(loud[2], 1.0);
  EXPECT_EQ(loud[3], -1.0);
  EXPECT_EQ(loud[4], 0.3);
  EXPECT_EQ(loud[5], 0.0);  // a NaN carries no level: silence
  EXPECT_EQ(loud[6], 1.0);
}

// Left 0.75 and right 0.25 make a mid of 0.5 and a side of 0.25. Width 50 halves the side to
// 0.125, giving 0.625 and 0.375; width 200 makes mid 0.25 and side 0.5, giving 0.75 and -0.25.
// These values are exact in binary, so plain equality holds.
TEST(Stages, WidthZeroHundredAndTwoHundredPercent)
{
  const struct
  {
    double width;
    double left;
    double right;
  } cases[] = {
    {0, 0.5, 0.5},      // mid on both channels
    {100, 0.75, 0.25},  // the pair itself
    {50, 0.625, 0.375},
    {200, 0.75, -0.25},  // half the mid, twice the side
  };
  for (const auto& testCase : cases)
  {
    double left[] = {0.75};
    double right[] = {0.25};
    double mid[1];
    double side[1];
    ApplyWidth(left, right, mid, side, 1, testCase.width);
    EXPECT_EQ(left[0], testCase.left) << testCase.width;
    EXPECT_EQ(right[0], testCase.right) << testCase.width;
  }
}

// The width stage as a sequence of whole-buffer operations, one after the
// other; the stage must give the same bits.
namespace
{
// Works in place and destroys its input on the way: right is negated to form the side, so the mid
// has to take its sum first. Right holds the negated input until the final copy from mid
// overwrites it.
void WidthByBufferOperations(std::vector<double>& left, std::vector<double>& right, double width)
{
  const int frames = static_cast<int>(left.size());
  std::vector<double> mid(left.size());
  std::vector<double> side(left.size());
  CopyStrided(1, frames, mid.data(), left.data(), 0, 0);
  AddStrided(1, frames, mid.data(), right.data(), 0, 0);
  ScaleSamples(mid.data(), frames, 0.5);
  CopyStrided(1, frames, side.data(), left.data(), 0, 0);
  ScaleSamples(right.data(), frames, -1.0);
  AddStrided(1, frames, side.data(), right.data(), 0, 0);
  ScaleSamples(side.data(), frames, 0.5);
  // Above 100 the mid shrinks as the side grows; at 100 or below the mid keeps its level and just
  // the side is scaled.
  if (width > 100.0)
  {
    ScaleSamples(mid.data(), frames, 100.0 / width);
    ScaleSamples(side.data(), frames, width / 100.0);
  }
  else
  {
    ScaleSamples(side.data(), frames, width / 100.0);
  }
  CopyStrided(1, frames, left.data(), mid.data(), 0, 0);
  AddStrided(1, frames, left.data(), side.data(), 0, 0);
  // Left is already finished here, so the side can be negated in place to turn the last addition
  // into mid minus side.
  ScaleSamples(side.data(), frames, -1.0);
  CopyStrided(1, frames, right.data(), mid.data(), 0, 0);
  AddStrided(1, frames, right.data(), side.data(), 0, 0);
}
}

// The vectors are compared with ==, so a different order of operations that rounds even one sample
// differently fails. The widths fall on both sides of the branch at 100.
TEST(Stages, WidthGivesTheBitsOfTheBufferSequence)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> sample(-2.0, 2.0);
  for (const double width : {0.0, 1.0, 37.0, 90.23, 100.0, 101.0, 150.0, 199.5, 200.0})
  {
    // An odd length leaves a remainder for any loop that takes samples in twos or fours.
    std::vector<double> left(67);
    std::vector<double> right(67);
    for (size_t i = 0; i < left.size(); ++i)
    {
      left[i] = sample(random);
      right[i] = sample(random);
    }
    // Both routines overwrite their channels, so the copies must be taken before either one runs.
    std::vector<double> expectedLeft = left;
    std::vector<double> expectedRight = right;
    WidthByBufferOperations(expectedLeft, expectedRight, width);
    std::vector<double> mid(left.size());
    std::vector<double> side(left.size());
    ApplyWidth(left.data(), right.data(), mid.data(), side.data(), 67, width);
    EXPECT_EQ(left, expectedLeft) << width;
    EXPECT_EQ(right, expectedRight) << width;
  }
}
