// The stand-in's host controls: their declarations as the host reads them,
// and the conversions between control values and the plug-in's numbers.

#include "rtas-standin/CPluginControl.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using rtas_host::kControlValueLimit;

namespace
{
constexpr int32_t kLimit = kControlValueLimit;
}

// The range maps linearly onto -kLimit to kLimit, so gain's 0.0 sits at control value 0, as does
// width's default of 100 in 0 to 200. Input beyond an end gives that end.
TEST(CPluginControl, LinearControlsSpanTheirRangeWithExactEndsAndMiddle)
{
  const CPluginControl_Linear gain(0x206C6427, "Gain Level", -60.0, 60.0, 0.1, 0.0, true);
  EXPECT_EQ(gain.Kind(), rtas_host::kLinearControl);
  EXPECT_EQ(gain.DefaultControlValue(), 0);
  EXPECT_EQ(gain.Value(), 0);
  const struct
  {
    // INT32_MIN lies below -kLimit, since the control range is symmetric around zero, and must
    // read as the minimum.
    int32_t controlValue;
    double continuous;
  } exact[] = {{-kLimit, -60.0}, {0, 0.0}, {kLimit, 60.0}, {INT32_MIN, -60.0}};
  for (const auto& point : exact)
    EXPECT_EQ(gain.ContinuousFromControlValue(point.controlValue), point.continuous) << point.controlValue;
  EXPECT_EQ(gain.ControlValueFromContinuous(-60.0), -kLimit);
  EXPECT_EQ(gain.ControlValueFromContinuous(60.0), kLimit);
  EXPECT_EQ(gain.ControlValueFromContinuous(1000.0), kLimit);
  EXPECT_EQ(gain.ControlValueFromContinuous(-std::numeric_limits<double>::infinity()), -kLimit);
  EXPECT_EQ(gain.ControlValueFromContinuous(std::numeric_limits<double>::quiet_NaN()), 0);  // the default

  // Every value comes back within one step of the control values, and monotonic.
  const CPluginControl_Linear width(0x206C642A, "Stereo Width", 0.0, 200.0, 1.0, 100.0, true);
  EXPECT_EQ(width.DefaultControlValue(), 0);
  // Starts below the range so that the first value, 0.0, also passes the strictly rising check.
  double previous = -1.0;
  // Steps of 12.5 are exact in binary, so the loop reaches 200.0 itself. Values such as 37.5 come
  // back unrounded although the control is declared with a step of 1.0.
  for (double value = 0.0; value <= 200.0; value += 12.5)
  {
    const double back = width.ContinuousFromControlValue(width.ControlValueFromContinuous(value));
    EXPECT_NEAR(back, value, 200.0 / kLimit) << value;
    EXPECT_GT(back, previous);
    previous = back;
  }
  // -6 lies nine tenths of the way up from -60, at 0.8 of kLimit; that position is rounded to an
  // integer, hence the tolerance.
  const CPluginControl_Linear level(0x206C6428, "Auto Gain Level", -60.0, 0.0, 1.0, -6.0, true);
  EXPECT_NEAR(level.ContinuousFromControlValue(level.DefaultControlValue()), -6.0, 1e-7);
}

TEST(CPluginControl, DiscreteControlsSpreadTheirNumbersEvenly)
{
  const CPluginControl_List selector(0x206C6422, "Channel Selector", {"LR", "L", "R", "RL"}, 0, true);
  EXPECT_EQ(selector.Kind(), rtas_host::kListControl);
  EXPECT_EQ(selector.DiscreteMinimum(), 0);
  EXPECT_EQ(selector.DiscreteMaximum(), 3);
  EXPECT_EQ(selector.ItemCount(), 4);
  EXPECT_STREQ(selector.ItemText(3), "RL");
  // An index outside the list gives an empty string, not null, which EXPECT_STREQ would tell
  // apart.
  EXPECT_STREQ(selector.ItemText(4), "");
  EXPECT_STREQ(selector.ItemText(-1), "");
  // Four numbers leave three equal gaps over the whole span of 2 * kLimit, so number 1 sits at
  // -kLimit + 2 * kLimit / 3, a third of the limit below zero.
  const struct
  {
    int32_t discrete;
    int32_t controlValue;
  } points[] = {{0, -kLimit}, {1, -715827882}, {2, 715827882}, {3, kLimit}};
  for (const auto& point : points)
  {
    EXPECT_EQ(selector.ControlValueFromDiscrete(point.discrete), point.controlValue) << point.discrete;
    EXPECT_EQ(selector.DiscreteFromControlValue(point.controlValue), point.discrete) << point.discrete;
  }
  // Between the numbers: the nearest; beyond them: the ends.
  EXPECT_EQ(selector.DiscreteFromControlValue(-700000000), 1);
  // The border between 1 and 2 is at control value 0, so ten steps to either side are enough to
  // change the answer.
  EXPECT_EQ(selector.DiscreteFromControlValue(-10), 1);
  EXPECT_EQ(selector.DiscreteFromControlValue(10), 2);
  EXPECT_EQ(selector.DiscreteFromControlValue(INT32_MIN), 0);
  // Numbers outside 0 to 3 are held to the nearest end before conversion.
  EXPECT_EQ(selector.ControlValueFromDiscrete(7), kLimit);
  EXPECT_EQ(selector.ControlValueFromDiscrete(-2), -kLimit);

  const CPluginControl_OnOff bypass(0x62797061, "Master Bypass\nMastrByp\nMByp\nByp", false, true);
  EXPECT_EQ(bypass.Kind(), rtas_host::kOnOffControl);
  EXPECT_EQ(bypass.DefaultControlValue(), -kLimit);
  EXPECT_EQ(bypass.DiscreteFromControlValue(kLimit), 1);
  EXPECT_EQ(bypass.DiscreteFromControlValue(-kLimit), 0);

  const CPluginControl_Discrete steps(1, "Steps", -2, 2, 5, false);
  EXPECT_EQ(steps.Kind(), rtas_host::kDiscreteControl);
  EXPECT_EQ(steps.DiscreteDefault(), 2);  // a default beyond the range counts as its end
  EXPECT_EQ(steps.ControlValueFromDiscrete(0), 0);
  EXPECT_FALSE(steps.IsAutomatable());
  // With equal ends there is no span to divide by: the full control value still reads as 4, and 4
  // converts to the lower limit.
  const CPluginControl_Discrete single(2, "Single", 4, 4, 4, true);
  EXPECT_EQ(single.DiscreteFromControlValue(kLimit), 4);
  EXPECT_EQ(single.ControlValueFromDiscrete(4), -kLimit);
}

// Storing clamps to the control range but does not snap to the declared step: 12345 is far less
// than one unit of pan and is still kept exactly.
TEST(CPluginControl, StoredValuesStayWithinTheLimits)
{
  CPluginControl_Linear pan(0x206C6429, "Pan", -100.0, 100.0, 1.0, 0.0, true);
  pan.StoreValue(INT32_MIN);
  EXPECT_EQ(pan.Value(), -kLimit);
  pan.StoreValue(12345);
  EXPECT_EQ(pan.Value(), 12345);
}
