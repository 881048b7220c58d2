/*
 * Checks how a PluginParameter converts between plain values, normalized values and text. Each
 * test first declares its parameters, because the declare call sets the range and step that later
 * clamping, rounding and printed decimals depend on. Values then go in through the plain or the
 * normalized setter and are read back as numbers, while the text tests go through one formatting
 * helper. The numeric checks are exact, so a change in the order of the arithmetic may show up
 * here.
 */
#include "kit/core/PluginParameter.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace
{
// By default the value is plain and display texts are allowed. The local buffer is copied into the
// returned string, so the result outlives the call.
std::string Format(const PluginParameter& param, double value, bool normalized = false, bool texts = true)
{
  char text[32];
  param.FormatParamValue(value, normalized, text, sizeof(text), texts);
  return text;
}
}

TEST(PluginParameter, DisplayPrecisionFollowsTheStep)
{
  const struct
  {
    double step;
    // Decimals needed to write the step: 0.25 needs 2, while 1e-9 stops at the cap of 6.
    int precision;
  } cases[] = {{1.0, 0}, {0.1, 1}, {0.01, 2}, {0.25, 2}, {0.001, 3}, {1e-9, 6}, {5.0, 0}};
  for (const auto& testCase : cases)
  {
    PluginParameter param;
    param.DeclareContinuousParameter("p", 0.0, -1.0, 1.0, testCase.step);
    EXPECT_EQ(param.DisplayPrecision(), testCase.precision) << testCase.step;
  }
}

TEST(PluginParameter, ValuesAreClampedAndNanStandsForTheDefault)
{
  PluginParameter param;
  param.DeclareContinuousParameter("Gain", 0.0, -60.0, 60.0, 0.1, "dB");
  param.SetValue(100.0);
  EXPECT_EQ(param.Value(), 60.0);
  param.SetValue(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(param.Value(), -60.0);
  // Moving off the limit first shows that NaN really sets the default: an ignored call would leave
  // 12.
  param.SetValue(12.0);
  param.SetValue(std::nan(""));
  EXPECT_EQ(param.Value(), 0.0);
  // Treating NaN as normalized 0 would give -60 here, not the default 0.
  param.SetNormalized(std::nan(""));
  EXPECT_EQ(param.Value(), 0.0);
}

TEST(PluginParameter, NormalisationIsLinearForShapeOne)
{
  PluginParameter param;
  param.DeclareContinuousParameter("Width", 100.0, 0.0, 200.0, 1.0, "%");
  EXPECT_EQ(param.Normalized(), 0.5);
  EXPECT_EQ(param.ToNormalized(-5.0), 0.0);
  EXPECT_EQ(param.ToNormalized(250.0), 1.0);
  param.SetNormalized(0.25);
  EXPECT_EQ(param.Value(), 50.0);
  param.SetNormalized(1.5);
  EXPECT_EQ(param.Value(), 200.0);
}

TEST(PluginParameter, WholeValuedKindsRoundToTheirStep)
{
  PluginParameter list;
  list.DeclareListParameter("Selector", 0, 4);
  const struct
  {
    // Four items span 0 to 3, so the plain value is normalized * 3 rounded: 0.16 gives 0.48 and
    // item 0, 0.17 gives 0.51 and item 1, and the half at 0.5 (1.5) goes up to 2.
    double normalized;
    double plain;
  } cases[] = {{0.0, 0.0}, {0.16, 0.0}, {0.17, 1.0}, {1.0 / 3.0, 1.0}, {0.5, 2.0}, {2.0 / 3.0, 2.0}, {0.84, 3.0}, {1.0, 3.0}};
  for (const auto& testCase : cases)
  {
    list.SetNormalized(testCase.normalized);
    EXPECT_EQ(list.Value(), testCase.plain) << testCase.normalized;
  }
}

TEST(PluginParameter, FormatUsesDisplayTextsThenThePrecision)
{
  PluginParameter onOff;
  onOff.DeclareSwitchParameter("Mute", false);
  EXPECT_EQ(Format(onOff, 0.0), "off");
  EXPECT_EQ(Format(onOff, 1.0), "on");
  EXPECT_EQ(Format(onOff, 0.7), "off");  // key is the value truncated
  EXPECT_EQ(Format(onOff, 1.0, false, false), "1");
  EXPECT_EQ(Format(onOff, 1.0, true), "on");

  PluginParameter gain;
  gain.DeclareContinuousParameter("Gain", 0.0, -60.0, 60.0, 0.1, "dB");
  EXPECT_EQ(Format(gain, -60.0), "-60.0");
  EXPECT_EQ(Format(gain, 5.55), "5.5");  // printf rounding of the binary value
  // Normalized 0.5 is the middle of -60 to 60, so it is converted to 0 before printing.
  EXPECT_EQ(Format(gain, 0.5, true), "0.0");

  PluginParameter pan;
  pan.DeclareContinuousParameter("Pan", 0.0, -100.0, 100.0, 1.0);
  EXPECT_EQ(Format(pan, 49.9), "49");  // precision 0 prints the whole part
  // The sign is dropped along with the fraction; "-0" would be wrong.
  EXPECT_EQ(Format(pan, -0.4), "0");
}

TEST(PluginParameter, UnitLabelIsEmptyWhereTheValueHasItsOwnText)
{
  PluginParameter level;
  level.DeclareIntegerParameter("Level", 0, 0, 10, "dB");
  level.AddDisplayText(0, "silent");
  // This label follows the current value: 0 has the text "silent", so no unit may stand beside it,
  // while 3 has none and shows "dB".
  EXPECT_STREQ(level.ParamUnitLabel(), "");
  level.SetValue(3.0);
  EXPECT_STREQ(level.ParamUnitLabel(), "dB");
  EXPECT_STREQ(level.UnitLabel(), "dB");
}

TEST(PluginParameter, DisplayTextLookupsGoBothWays)
{
  PluginParameter list;
  list.DeclareListParameter("Mode", 0, 2);
  list.AddDisplayText(0, "Peak");
  list.AddDisplayText(1, "RMS");
  double plain = -1.0;
  EXPECT_TRUE(list.KeyForDisplayText("RMS", &plain));
  EXPECT_EQ(plain, 1.0);
  // The lookup is case-sensitive.
  EXPECT_FALSE(list.KeyForDisplayText("rms", &plain));
  int key = -1;
  EXPECT_STREQ(list.DisplayTextAt(1, &key), "RMS");
  EXPECT_EQ(key, 1);
  // The argument is a position in the list of texts, and one past the end gives null.
  EXPECT_EQ(list.DisplayTextAt(2), nullptr);
}
