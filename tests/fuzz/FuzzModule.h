#pragma once
// What the fuzz targets share: the VST3 module's own code, linked in and
// reached through its factory as a host reaches it, and the parameter table
// that the module promises its hosts (the oracle for restored values).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "pluginterfaces/base/ipluginbase.h"
#include "tests/vst3/Vst3HostHarness.h"

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace fuzz
{
constexpr Steinberg::Vst::ParamID kPresetId = 0x70727374;
constexpr Steinberg::Vst::ParamID kBypassId = 0x62706173;
constexpr int kNumParams = 13;
constexpr int kClipIndex = 11;
constexpr int kLimitIndex = 12;
constexpr int kAutoGainOnIndex = 6;
constexpr int kGainLevelIndex = 7;

struct ParamRange
{
  double min;
  double max;
  double defaultValue;
};

// DC Block, Mute, Channel Selector, Phase Rev. L and R, Auto Gain Mode, Auto
// Gain On/Off, Gain Level, Auto Gain Level, Pan, Stereo Width, Clip, Limit.
constexpr ParamRange kParamRanges[kNumParams] = {
  {0, 1, 0}, {0, 1, 0}, {0, 3, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0},
  {-60, 60, 0}, {-60, 0, -6}, {-100, 100, 0}, {0, 200, 100}, {0, 1, 0}, {0, 1, 0},
};

// The value a parameter holds after being given `value`: NaN stands for the
// default, everything else is clamped to the range.
inline double Constrained(int index, double value)
{
  const ParamRange& range = kParamRanges[index];
  if (std::isnan(value))
    return range.defaultValue;
  return value < range.min ? range.min : (value > range.max ? range.max : value);
}

// A parameter id as hosts send them: mostly ours, sometimes any at all.
inline Steinberg::Vst::ParamID ChooseId(FuzzedDataProvider& input)
{
  const int choice = input.ConsumeIntegralInRange(0, kNumParams + 2);
  if (choice < kNumParams)
    return static_cast<Steinberg::Vst::ParamID>(choice);
  if (choice == kNumParams)
    return kBypassId;
  if (choice == kNumParams + 1)
    return kPresetId;
  return input.ConsumeIntegral<Steinberg::Vst::ParamID>();
}

inline Steinberg::IPluginFactory* Factory()
{
  static Steinberg::IPluginFactory* factory = GetPluginFactory();
  return factory;
}

// Any double at all, NaNs and infinities included: eight bytes as its bits.
inline double ConsumeAnyDouble(FuzzedDataProvider& input)
{
  const uint64_t bits = input.ConsumeIntegral<uint64_t>();
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// A broken promise ends the run; the fuzzer keeps the input that broke it.
inline void Check(bool holds, const char* what)
{
  if (holds)
    return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}
}  // namespace fuzz
