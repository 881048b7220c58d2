// The plug-in object as construction leaves it: identity, the parameter
// table, the texts a host shows and the one preset.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ParamBlock.h"

#include "processor/MorvekLintora.h"
#include "processor/MorvekLintoraIdentity.h"

namespace
{
// CreatePluginInstance returns a raw pointer, and the unique_ptr takes over its deletion.
std::unique_ptr<MorvekLintora> NewPlugin()
{
  return std::unique_ptr<MorvekLintora>(CreatePluginInstance());
}

// Takes the value in the parameter's own units, such as -60 for Gain Level, and copies the text
// out of the local buffer before that goes away.
std::string Format(const PluginParameter& param, double value)
{
  char text[32];
  param.FormatParamValue(value, false, text, sizeof(text));
  return text;
}

// One row of the parameter table. Each row carries its own index, so the check looks parameters up
// by it and does not depend on the order of the rows.
struct ExpectedParameter
{
  int index;
  const char* name;
  ParameterKind kind;
  double defaultValue, minValue, maxValue, step;
  const char* unitLabel;
  const char* texts;  // display texts joined by '|'
  int precision;
  // The default's place in the range, (default - min) / (max - min). For Auto Gain Level that is
  // (-6 + 60) / 60 = 0.9, for Pan (0 + 100) / 200 = 0.5.
  double defaultNormalized;
};

const ExpectedParameter kExpected[] = {
  {kDcBlock, "DC Block", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
  {kMute, "Mute", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
  {kChannelSelector, "Channel Selector", ParameterKind::kList, 0, 0, 3, 1, "", "LR|L|R|RL", 0, 0.0},
  {kPhaseRevL, "Phase Rev. L", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
  {kPhaseRevR, "Phase Rev. R", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
  {kAutoGainMode, "Auto Gain Mode", ParameterKind::kList, 0, 0, 1, 1, "", "Peak|RMS", 0, 0.0},
  {kAutoGainOn, "Auto Gain On/Off", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
  {kGainLevel, "Gain Level", ParameterKind::kContinuous, 0, -60, 60, 0.1, "dB", "", 1, 0.5},
  {kAutoGainLevel, "Auto Gain Level", ParameterKind::kContinuous, -6, -60, 0, 1, "dB", "", 0, 0.9},
  {kPan, "Pan", ParameterKind::kContinuous, 0, -100, 100, 1, "", "", 0, 0.5},
  {kStereoWidth, "Stereo Width", ParameterKind::kContinuous, 100, 0, 200, 1, "%", "", 0, 0.5},
  {kClip, "Clip", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
  {kLimit, "Limit", ParameterKind::kSwitch, 0, 0, 1, 1, "", "off|on", 0, 0.0},
};
}

TEST(MorvekLintora, IdentityIsHandedToTheBase)
{
  auto plugin = NewPlugin();
  EXPECT_STREQ(plugin->EffectName(), "MorvekLintora");
  EXPECT_STREQ(plugin->ProductName(), "");
  EXPECT_STREQ(plugin->MfrName(), "Morvek");
  EXPECT_EQ(plugin->VendorVersion(), 0x00010104);
  EXPECT_EQ(plugin->UniqueId(), 0x4D724C74);
  EXPECT_EQ(plugin->MfrId(), 0x4D72566B);
  EXPECT_EQ(plugin->Latency(), 0);
  EXPECT_FALSE(plugin->IsMultiOutput());
  EXPECT_EQ(plugin->SideChainChannels(), 0);
  // The input and output counts must match: one to one and two to two are accepted, one to two is
  // refused.
  EXPECT_TRUE(plugin->LegalIO(1, 1));
  EXPECT_TRUE(plugin->LegalIO(2, 2));
  EXPECT_FALSE(plugin->LegalIO(1, 2));
  // No rate has been announced yet, so this is the value that construction leaves.
  EXPECT_EQ(plugin->HostSampleRate(), 44100.0);
}

TEST(MorvekLintora, DeclaresTheThirteenParametersOfTheTable)
{
  auto plugin = NewPlugin();
  // The count is checked apart from the rows, because the loop below would not notice a fourteenth
  // parameter.
  ASSERT_EQ(plugin->NParams(), 13);
  for (const ExpectedParameter& expected : kExpected)
  {
    SCOPED_TRACE(expected.name);
    const PluginParameter* param = plugin->ParamAt(expected.index);
    ASSERT_NE(param, nullptr);
    EXPECT_STREQ(param->Name(), expected.name);
    EXPECT_EQ(param->Kind(), expected.kind);
    EXPECT_EQ(param->Value(), expected.defaultValue);
    EXPECT_EQ(param->Default(), expected.defaultValue);
    EXPECT_EQ(param->Min(), expected.minValue);
    EXPECT_EQ(param->Max(), expected.maxValue);
    EXPECT_EQ(param->Step(), expected.step);
    EXPECT_EQ(param->Shape(), 1.0);
    EXPECT_STREQ(param->Group(), "");
    EXPECT_STREQ(param->UnitLabel(), expected.unitLabel);
    EXPECT_EQ(param->DisplayPrecision(), expected.precision);
    EXPECT_DOUBLE_EQ(param->Normalized(), expected.defaultNormalized);

    std::string texts;
    // Joins the display texts in order, so a missing, extra or swapped text changes the string. A
    // continuous parameter has none and yields the empty string of its row.
    for (int i = 0; i < param->NDisplayTexts(); ++i)
    {
      // -1 is no valid key, so a DisplayTextAt that left key untouched would fail the check. Keys
      // have to equal positions, counted from 0.
      int key = -1;
      const char* text = param->DisplayTextAt(i, &key);
      EXPECT_EQ(key, i);
      if (i > 0)
        texts += '|';
      texts += text;
    }
    EXPECT_EQ(texts, expected.texts);
  }
  EXPECT_EQ(plugin->ParamAt(13), nullptr);
}

TEST(MorvekLintora, ValueTextsAndUnitLabels)
{
  auto plugin = NewPlugin();
  // 6.25 is exact in binary, which makes one decimal a true tie. The expected 6.2 is the
  // half-to-even result; rounding halves up would give 6.3.
  const struct
  {
    int index;
    double value;
    const char* text;
    const char* unitLabel;
  } cases[] = {
    {kDcBlock, 0, "off", ""},           {kClip, 1, "on", ""},
    {kChannelSelector, 0, "LR", ""},    {kChannelSelector, 1, "L", ""},
    {kChannelSelector, 2, "R", ""},     {kChannelSelector, 3, "RL", ""},
    {kAutoGainMode, 0, "Peak", ""},     {kAutoGainMode, 1, "RMS", ""},
    {kGainLevel, 0, "0.0", "dB"},       {kGainLevel, -60, "-60.0", "dB"},
    {kGainLevel, 6.25, "6.2", "dB"},    {kAutoGainLevel, -6, "-6", "dB"},
    {kPan, -37, "-37", ""},             {kStereoWidth, 150, "150", "%"},
  };
  for (const auto& testCase : cases)
  {
    PluginParameter* param = plugin->ParamAt(testCase.index);
    // FormatParamValue gets the value as an argument, but ParamUnitLabel takes none, so the value
    // is stored before the label is read.
    param->SetValue(testCase.value);
    EXPECT_EQ(Format(*param, testCase.value), testCase.text) << param->Name();
    EXPECT_STREQ(param->ParamUnitLabel(), testCase.unitLabel) << param->Name();
  }
}

// The block is thirteen doubles of eight bytes, 104 in all, with the low byte first. -6.0 is C018
// followed by zeros in hexadecimal, so its last two bytes are 18 and C0; 100.0 is 4059 and zeros,
// ending in 59 and 40. The remaining defaults must be positive zero, since -0.0 would set the top
// bit of byte 7.
TEST(MorvekLintora, ThePresetHoldsTheDeclaredDefaultsAsTheirBytes)
{
  auto plugin = NewPlugin();
  ASSERT_EQ(plugin->NPresets(), 1);
  EXPECT_STREQ(plugin->PresetName(0), "-");
  const ByteChunk* preset = plugin->PresetChunk(0);
  ASSERT_NE(preset, nullptr);
  ASSERT_EQ(preset->Size(), 104);
  for (int index = 0; index < 13; ++index)
  {
    uint8_t expected[8] = {};
    if (index == kAutoGainLevel)
      expected[6] = 0x18, expected[7] = 0xC0;  // -6.0
    if (index == kStereoWidth)
      expected[6] = 0x59, expected[7] = 0x40;  // 100.0
    for (int byte = 0; byte < 8; ++byte)
      EXPECT_EQ(preset->Data()[index * 8 + byte], expected[byte]) << index << ":" << byte;
  }
  // Saving an untouched plug-in must produce the same bytes, so the writer and the stored preset
  // cannot drift apart.
  ByteChunk current;
  ASSERT_TRUE(plugin->SaveParamValues(current));
  EXPECT_EQ(current, *preset);
}

// Five values lie outside their ranges and land on the nearest end: 7 becomes 3, -3 becomes 0,
// 75.5 becomes 60, 12 becomes 0 and 250 becomes 200. The call returns the position after the last
// byte read, 104 when it starts at 0.
TEST(MorvekLintora, RestoringAWholeBlockClampsEveryValue)
{
  auto plugin = NewPlugin();
  const ByteChunk block = BlockOf({1, 1, 7, 1, -3, 1, 0, 75.5, 12, -100, 250, 1, 1});
  ASSERT_EQ(block.Size(), 104);
  EXPECT_EQ(plugin->UnserializeParams(block, 0), 104);
  const double expected[13] = {1, 1, 3, 1, 0, 1, 0, 60, 0, -100, 200, 1, 1};
  for (int index = 0; index < 13; ++index)
    EXPECT_EQ(plugin->ParamAt(index)->Value(), expected[index]) << index;
}

// Forty bytes hold five doubles. The read of the sixth fails: that parameter becomes 0, the call
// returns -1 and later parameters keep their values. The five already read are not rolled back, so
// -1 does not mean that nothing changed.
TEST(MorvekLintora, RestoringFortyBytesSetsFiveValuesAndZeroesTheSixth)
{
  auto plugin = NewPlugin();
  // These values differ from what a zeroed or reset parameter would hold, which makes the sixth's
  // change and the others' survival visible.
  plugin->ParamAt(kAutoGainMode)->SetValue(1.0);
  plugin->ParamAt(kGainLevel)->SetValue(12.0);
  plugin->ParamAt(kStereoWidth)->SetValue(30.0);
  const ByteChunk block = BlockOf({1, 1, 2, 1, 1});
  EXPECT_EQ(plugin->UnserializeParams(block, 0), -1);
  for (int index = 0; index < 5; ++index)
    EXPECT_EQ(plugin->ParamAt(index)->Value(), index == kChannelSelector ? 2.0 : 1.0) << index;
  EXPECT_EQ(plugin->ParamAt(kAutoGainMode)->Value(), 0.0);
  EXPECT_EQ(plugin->ParamAt(kGainLevel)->Value(), 12.0);
  EXPECT_EQ(plugin->ParamAt(kStereoWidth)->Value(), 30.0);

  // With no bytes at all the first read already fails, so parameter 0 is zeroed and parameter 1
  // keeps its 1.
  auto empty = NewPlugin();
  empty->ParamAt(kDcBlock)->SetValue(1.0);
  empty->ParamAt(kMute)->SetValue(1.0);
  EXPECT_EQ(empty->UnserializeParams(ByteChunk{}, 0), -1);
  EXPECT_EQ(empty->ParamAt(kDcBlock)->Value(), 0.0);
  EXPECT_EQ(empty->ParamAt(kMute)->Value(), 1.0);
}
