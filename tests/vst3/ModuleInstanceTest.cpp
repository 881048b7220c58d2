// One instance of the built VST3 bundle as a host drives it: the parameter
// list and its texts, the buses, the saved state, and blocks of audio. The
// audio that the module returns is compared sample for sample with the same
// processor driven directly on the plain kit base, so what is checked is that
// the wrapper delivers exactly what the processor computes.

#include <cmath>
#include <chrono>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "processor/MorvekLintora.h"
#include "tests/support/AllocationHooks.h"
#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;
using Vst::ParamID;

namespace
{
// These ids lie outside 0 to 12, the range in which an id is also the index of a parameter of the
// processor. Helpers such as ApplyToReference tell the two kinds apart by id < 13.
constexpr ParamID kPresetId = 0x70727374;
constexpr ParamID kBypassId = 0x62706173;
// Plain values in id order, as the saved state stores them, not normalized ones. Id 8 runs from
// -60 to 0, so its -6 is 54 / 60 = 0.9 normalized; id 10 runs from 0 to 200, so its 100 is 0.5.
constexpr double kDefaults[13] = {0, 0, 0, 0, 0, 0, 0, 0, -6, 0, 100, 0, 0};

// A process call on one input and one output bus.
Vst::ProcessData OneBusBlock(Steinberg::int32 sampleSize, Steinberg::int32 frames, Vst::AudioBusBuffers* input,
                             Vst::AudioBusBuffers* output, Vst::IParameterChanges* changes)
{
  // The block stores just the pointers, so buses and changes must outlive the process call. The
  // same bus may be passed as input and output for processing in place, and changes may be null.
  Vst::ProcessData data;
  data.symbolicSampleSize = sampleSize;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = input;
  data.outputs = output;
  data.inputParameterChanges = changes;
  return data;
}

// One stereo block of 64 frames in 64 bits, every input sample at level.
tresult ProcessStereoBlock(Vst::IAudioProcessor* processor, double level, Vst::IParameterChanges* changes)
{
  // The output is dropped, since callers want the result code or merely a block that runs. The
  // instance must have been set up for 64-bit samples, as a ProcessingRig with doubles does.
  std::vector<double> left(64, level), right(64, level), outLeft(64), outRight(64);
  double* inputs[2] = {left.data(), right.data()};
  double* outputs[2] = {outLeft.data(), outRight.data()};
  Vst::AudioBusBuffers input = {};
  Vst::AudioBusBuffers output = {};
  input.numChannels = output.numChannels = 2;
  input.channelBuffers64 = inputs;
  output.channelBuffers64 = outputs;
  Vst::ProcessData data = OneBusBlock(Vst::kSample64, 64, &input, &output, changes);
  return processor->process(data);
}

// The reference taken at the first call is kept for the rest of the process, so the instances in
// these tests all come from one factory.
IPluginFactory* Factory()
{
  static IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  return factory;
}

// Builds 13 doubles of 8 bytes, 104 in all, and then the bypass flag as 4 bytes, lowest first, for
// 108. With withFlag false the bypass argument has no effect and the state ends after the 104.
std::vector<uint8_t> StateBytes(const double (&values)[13], int bypass, bool withFlag = true)
{
  std::vector<uint8_t> bytes;
  for (double value : values)
    PutStateDouble(bytes, value);
  if (withFlag)
    for (int byte = 0; byte < 4; ++byte)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(bypass) >> (8 * byte)));
  return bytes;
}

// Goes through the controller. A failing getState marks the test as failed but still returns the
// bytes written so far, so the comparison at the caller shows them.
std::vector<uint8_t> SavedState(Instance& plugin)
{
  ByteStream stream;
  EXPECT_EQ(plugin.controller->getState(&stream), kResultOk);
  return stream.Bytes();
}

// The stream ends with this call, so setState must have read all it needs by the time it returns.
// A nonzero chunk makes the stream hand out few bytes per read.
tresult Restore(Instance& plugin, std::vector<uint8_t> bytes, int32 chunk = 0)
{
  ByteStream stream(std::move(bytes), chunk);
  return plugin.controller->setState(&stream);
}

// The buffer starts as zeros, so if the module writes nothing the result is an empty text and not
// stray characters.
std::string ParamText(Instance& plugin, ParamID id, double normalized)
{
  Vst::String128 text = {};
  EXPECT_EQ(plugin.controller->getParamStringByValue(id, normalized, text), kResultOk);
  return ToUtf8(text);
}
}

// ---- Parameters ----

TEST(ModuleInstance, RegistersPresetBypassAndTheThirteenParameters)
{
  // Holds what one index must report. The position in the table matters too: preset and bypass
  // come first, so a parameter with id n is expected at index n + 2.
  struct Expected
  {
    ParamID id;
    const char* title;
    int32 flags;
    int32 stepCount;
    const char* units;
    double defaultNormalized;
  };
  // A step count of 3 means four choices, 0 a continuous value. The defaults are normalized: id 7
  // runs from -60 to 60 dB, so 0.5 is 0 dB.
  const Expected expected[] = {
    {kPresetId, "Preset", 0x8000, 1, "", 0.0},
    {kBypassId, "Bypass", 0x10009, 1, "", 0.0},
    {0, "DC Block", 9, 1, "", 0.0},
    {1, "Mute", 9, 1, "", 0.0},
    {2, "Channel Selector", 9, 3, "", 0.0},
    {3, "Phase Rev. L", 9, 1, "", 0.0},
    {4, "Phase Rev. R", 9, 1, "", 0.0},
    {5, "Auto Gain Mode", 9, 1, "", 0.0},
    {6, "Auto Gain On/Off", 9, 1, "", 0.0},
    {7, "Gain Level", 1, 0, "dB", 0.5},
    {8, "Auto Gain Level", 1, 0, "dB", 0.9},
    {9, "Pan", 1, 0, "", 0.5},
    {10, "Stereo Width", 1, 0, "%", 0.5},
    {11, "Clip", 9, 1, "", 0.0},
    {12, "Limit", 9, 1, "", 0.0},
  };
  Instance plugin(Factory());
  ASSERT_EQ(plugin.controller->getParameterCount(), 15);
  for (int32 index = 0; index < 15; ++index)
  {
    SCOPED_TRACE(index);
    Vst::ParameterInfo info = {};
    ASSERT_EQ(plugin.controller->getParameterInfo(index, info), kResultOk);
    const Expected& want = expected[index];
    EXPECT_EQ(info.id, want.id);
    EXPECT_EQ(ToUtf8(info.title), want.title);
    EXPECT_EQ(info.flags, want.flags);
    EXPECT_EQ(info.stepCount, want.stepCount);
    EXPECT_EQ(ToUtf8(info.units), want.units);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, want.defaultNormalized);
    EXPECT_EQ(info.unitId, Vst::kRootUnitId);
    // A new instance must already stand at the defaults it announces.
    EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(want.id), want.defaultNormalized);
  }
  Vst::ParameterInfo info = {};
  // One past the end and one below the start are both refused.
  EXPECT_NE(plugin.controller->getParameterInfo(15, info), kResultOk);
  EXPECT_NE(plugin.controller->getParameterInfo(-1, info), kResultOk);

  EXPECT_EQ(plugin.units->getUnitCount(), 1);
  Vst::UnitInfo unit = {};
  ASSERT_EQ(plugin.units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, Vst::kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, Vst::kNoParentUnitId);
}

// Each case runs in both directions, so the text that the module writes must also be read back as
// the same normalized value.
TEST(ModuleInstance, ParameterTextsBothWays)
{
  struct Case
  {
    ParamID id;
    double normalized;
    const char* text;
  };
  // The texts follow from the ranges: id 7 at 0.75 is -60 + 0.75 * 120 = 30.0, and id 9 at 0.25 is
  // -100 + 0.25 * 200 = -50. Id 2 has four choices, spaced by thirds. Id 7 shows one decimal,
  // while id 8 shows whole numbers.
  const Case cases[] = {
    {0, 0.0, "off"},       {0, 1.0, "on"},          {2, 0.0, "LR"},          {2, 1.0 / 3.0, "L"},
    {2, 2.0 / 3.0, "R"},   {2, 1.0, "RL"},          {5, 0.0, "Peak"},        {5, 1.0, "RMS"},
    {7, 0.0, "-60.0"},     {7, 0.5, "0.0"},         {7, 0.75, "30.0"},       {8, 0.9, "-6"},
    {8, 0.0, "-60"},       {9, 0.25, "-50"},        {10, 0.5, "100"},        {10, 1.0, "200"},
    {kBypassId, 0.0, "off"}, {kBypassId, 1.0, "on"}, {kPresetId, 0.0, "-"},
  };
  Instance plugin(Factory());
  for (const Case& entry : cases)
  {
    SCOPED_TRACE(entry.text);
    EXPECT_EQ(ParamText(plugin, entry.id, entry.normalized), entry.text);
    std::vector<char16> text = ToUtf16(entry.text);
    // No valid result is negative, so a call that answers success without storing a value fails
    // the comparison.
    double normalized = -1.0;
    ASSERT_EQ(plugin.controller->getParamValueByString(entry.id, text.data(), normalized), kResultOk);
    EXPECT_DOUBLE_EQ(normalized, entry.normalized);
  }

  // Numbers with their unit label, blanks around, and texts that mean nothing.
  double normalized = -1.0;
  std::vector<char16> withUnit = ToUtf16(" 30 dB ");
  EXPECT_EQ(plugin.controller->getParamValueByString(7, withUnit.data(), normalized), kResultOk);
  EXPECT_DOUBLE_EQ(normalized, 0.75);
  // "30 %" has a number but the unit of id 10, not of id 7. "nan" must be refused although common
  // number parsers accept it.
  for (const char* bad : {"", "loud", "30 %", "nan"})
  {
    std::vector<char16> text = ToUtf16(bad);
    EXPECT_NE(plugin.controller->getParamValueByString(7, text.data(), normalized), kResultOk) << bad;
  }
  // The text would suit a switch, but no parameter has the id 99.
  std::vector<char16> on = ToUtf16("on");
  EXPECT_NE(plugin.controller->getParamValueByString(99, on.data(), normalized), kResultOk);
  // A value outside 0..1 or not a number still gives a text of the range.
  EXPECT_EQ(ParamText(plugin, 7, 7.0), "60.0");
  EXPECT_EQ(ParamText(plugin, 2, -3.0), "LR");
  EXPECT_EQ(ParamText(plugin, 2, std::numeric_limits<double>::quiet_NaN()), "LR");

  // Conversion without text: 150 of the range 0 to 200 is 0.75, and the top choice of id 2 is the
  // plain value 3.
  EXPECT_DOUBLE_EQ(plugin.controller->normalizedParamToPlain(7, 0.75), 30.0);
  EXPECT_DOUBLE_EQ(plugin.controller->plainParamToNormalized(10, 150.0), 0.75);
  EXPECT_DOUBLE_EQ(plugin.controller->normalizedParamToPlain(2, 1.0), 3.0);
}

// A String128 has 128 units and here none of them is a terminator, so the module has to stop at
// the length and may not search for a zero.
TEST(ModuleInstance, ATextThatFillsItsString128IsReadToItsEndAndNoFurther)
{
  struct Case
  {
    ParamID id;
    std::string text;
    double normalized;
  };
  // The decisive character may be the last one: 127 blanks and a "6" give 6 dB, which is (6 + 60)
  // / 120. A reader that stopped one unit early would see blanks alone.
  const Case cases[] = {
    {7, std::string(127, ' ') + "6", 66.0 / 120.0},
    {5, "RMS" + std::string(125, ' '), 1.0},
    {7, std::string(128, '1'), 1.0},  // a number far above the range, clamped
    {kBypassId, "on" + std::string(126, ' '), 1.0},
  };
  Instance plugin(Factory());
  for (const Case& entry : cases)
  {
    SCOPED_TRACE(entry.text);
    std::vector<char16> units = ToUtf16(entry.text.c_str());
    units.pop_back();  // no terminator: the 128 units fill the host's String128
    ASSERT_EQ(units.size(), 128u);
    // The text goes to the module through GuardedText and not through the vector, so that the end
    // of the 128 units is also the end of what may be read.
    GuardedText text(units);
    double normalized = -1.0;
    ASSERT_EQ(plugin.controller->getParamValueByString(entry.id, text.Data(), normalized), kResultOk);
    EXPECT_DOUBLE_EQ(normalized, entry.normalized);
  }
}

// ---- Buses ----

TEST(ModuleInstance, AnnouncesMainInputAndOutputAndTakesOnlyMonoOrStereoPairs)
{
  // Without any arrangement being set, the instance starts as stereo in and out, which the channel
  // count of 2 below expects.
  Instance plugin(Factory());
  EXPECT_EQ(plugin.component->getBusCount(Vst::kAudio, Vst::kInput), 1);
  EXPECT_EQ(plugin.component->getBusCount(Vst::kAudio, Vst::kOutput), 1);
  EXPECT_EQ(plugin.component->getBusCount(Vst::kEvent, Vst::kInput), 0);
  for (auto [direction, name] : {std::pair{Vst::kInput, "Main Input"}, std::pair{Vst::kOutput, "Output"}})
  {
    Vst::BusInfo bus = {};
    ASSERT_EQ(plugin.component->getBusInfo(Vst::kAudio, direction, 0, bus), kResultOk);
    EXPECT_EQ(ToUtf8(bus.name), name);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, Vst::kMain);
    EXPECT_EQ(bus.flags, static_cast<uint32>(Vst::BusInfo::kDefaultActive));
    // There is one bus per direction, so index 1 must be refused.
    EXPECT_NE(plugin.component->getBusInfo(Vst::kAudio, direction, 1, bus), kResultOk);
  }

  using namespace Vst::SpeakerArr;
  struct Case
  {
    Vst::SpeakerArrangement input, output;
    int32 inputs, outputs;
    bool accepted;
  };
  // The counts are varied apart from the arrangements: two inputs, or no output, are refused even
  // when each bus is plain stereo.
  const Case cases[] = {
    {kStereo, kStereo, 1, 1, true}, {kMono, kMono, 1, 1, true},      {kMono, kStereo, 1, 1, false},
    {kStereo, kMono, 1, 1, false},  {k51, k51, 1, 1, false},         {kStereo, kStereo, 2, 1, false},
    {kStereo, kStereo, 1, 0, false}, {kEmpty, kEmpty, 1, 1, false},
    // Pairs of other speakers are not the plain stereo pair.
    {kStereoSurround, kStereoSurround, 1, 1, false}, {kStereoCLfe, kStereoCLfe, 1, 1, false},
    {kStereoSide, kStereoSide, 1, 1, false},        {kStereo, kStereoCenter, 1, 1, false},
    {kStereoCenter, kStereo, 1, 1, false},          {Vst::kSpeakerC, Vst::kSpeakerC, 1, 1, false},
  };
  for (const Case& entry : cases)
  {
    // Two entries each, because one case announces two input buses and the module may then read
    // both.
    Vst::SpeakerArrangement inputs[2] = {entry.input, entry.input};
    Vst::SpeakerArrangement outputs[2] = {entry.output, entry.output};
    EXPECT_EQ(plugin.processor->setBusArrangements(inputs, entry.inputs, outputs, entry.outputs) == kResultTrue,
              entry.accepted)
      << entry.input << " -> " << entry.output;
  }
  // An accepted arrangement must show in both places a host can look: the arrangement itself and
  // the channel count of the bus, which falls from 2 to 1.
  Vst::SpeakerArrangement mono = kMono;
  ASSERT_EQ(plugin.processor->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
  Vst::SpeakerArrangement arrangement = 0;
  EXPECT_EQ(plugin.processor->getBusArrangement(Vst::kOutput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, kMono);
  Vst::BusInfo bus = {};
  plugin.component->getBusInfo(Vst::kAudio, Vst::kInput, 0, bus);
  EXPECT_EQ(bus.channelCount, 1);
}

// ---- Saved state ----

TEST(ModuleInstance, DefaultsSaveAs108BytesAndTheComponentCarriesTheSameState)
{
  // 13 doubles of 8 bytes and 4 bytes of bypass flag make the 108. Controller and component must
  // write identical bytes.
  Instance plugin(Factory());
  EXPECT_EQ(SavedState(plugin), StateBytes(kDefaults, 0));
  ByteStream stream;
  ASSERT_EQ(plugin.component->getState(&stream), kResultOk);
  EXPECT_EQ(stream.Bytes(), StateBytes(kDefaults, 0));

  // The controller has nothing of its own to take from the component state.
  const double values[13] = {0, 1, 0, 0, 0, 0, 0, 3, -6, 0, 50, 0, 0};
  // The values differ from the defaults, so a state that was taken over despite the answer would
  // show in the next saved state.
  ByteStream other(StateBytes(values, 1));
  EXPECT_EQ(plugin.controller->setComponentState(&other), kNotImplemented);
  EXPECT_EQ(SavedState(plugin), StateBytes(kDefaults, 0));

  // A host that keeps only the component state gets everything back.
  ByteStream again(StateBytes(values, 1));
  EXPECT_EQ(plugin.component->setState(&again), kResultOk);
  EXPECT_EQ(SavedState(plugin), StateBytes(values, 1));
  // Exactly one entry: the component's setState told the host once, and the refused
  // setComponentState before it told the host nothing.
  EXPECT_EQ(plugin.handler.restartFlags, std::vector<int32>{Vst::kParamValuesChanged});
}

TEST(ModuleInstance, AWholeStateRestoresEveryValueAndTheBypassAndTellsTheHost)
{
  const double values[13] = {1, 1, 3, 1, 1, 1, 0, 12.5, -20, -40, 150, 1, 1};
  // The plain values above, normalized by range: (12.5 + 60) / 120, (-20 + 60) / 60, (-40 + 100) /
  // 200 = 0.3 and 150 / 200 = 0.75. The top choice of id 2 is 3 / 3 = 1.
  const double normalized[13] = {1, 1, 1, 1, 1, 1, 0, 72.5 / 120.0, 40.0 / 60.0, 0.3, 0.75, 1, 1};
  // Chunks of 5 bytes cut through the 8-byte doubles, so the module must go on reading until a
  // value is complete. Each pass has a new instance, so its list of restart flags starts empty.
  for (int32 chunk : {0, 5})  // also from a stream that hands out a few bytes at a time
  {
    Instance plugin(Factory());
    ASSERT_EQ(Restore(plugin, StateBytes(values, 1), chunk), kResultOk);
    for (ParamID id = 0; id < 13; ++id)
      EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(id), normalized[id]) << id;
    EXPECT_EQ(plugin.controller->getParamNormalized(kBypassId), 1.0);
    EXPECT_EQ(plugin.handler.restartFlags, std::vector<int32>{Vst::kParamValuesChanged});
    EXPECT_EQ(SavedState(plugin), StateBytes(values, 1));
  }
}

TEST(ModuleInstance, AStateWithoutBypassFlagAppliesTheValuesButAnswersFalse)
{
  Instance plugin(Factory());
  // Turns the bypass on first; otherwise a bypass that is kept and one that falls back to off
  // would look the same.
  ASSERT_EQ(Restore(plugin, StateBytes(kDefaults, 1)), kResultOk);
  const double values[13] = {0, 1, 2, 0, 0, 0, 0, -3, -6, 10, 100, 0, 0};
  // These are 104 bytes, the values without the flag. They are applied in full even though the
  // answer is kResultFalse.
  EXPECT_EQ(Restore(plugin, StateBytes(values, 0, false)), kResultFalse);
  EXPECT_EQ(SavedState(plugin), StateBytes(values, 1));  // the bypass keeps its state
  // One notice for each restore: the host must reread the values after the incomplete state too,
  // since they have changed.
  EXPECT_EQ(plugin.handler.restartFlags.size(), 2u);
}

TEST(ModuleInstance, ValuesOutsideTheirRangesAreClamped)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The infinities go to the ends of their ranges, -60 for id 8 and 1 for id 11. The NaN for id 9
  // becomes 0, its default, and not the lower end of -100. The 0.5 for the switch with id 12 is
  // inside 0 to 1 and is kept, not rounded.
  const double values[13] = {5, -1, 7, 1, 0, 1, 0, 1000, -inf, nan, -5, inf, 0.5};
  const double clamped[13] = {1, 0, 3, 1, 0, 1, 0, 60, -60, 0, 0, 1, 0.5};
  Instance plugin(Factory());
  // Any nonzero flag means bypassed, and it is saved again as 1: the 7 does not survive.
  ASSERT_EQ(Restore(plugin, StateBytes(values, 7)), kResultOk);
  EXPECT_EQ(SavedState(plugin), StateBytes(clamped, 1));
}

TEST(ModuleInstance, EveryByteOfTheBypassFlagCounts)
{
  Instance plugin(Factory());
  // Stored lowest byte first, 0x01000000 sets just the fourth byte and 0x00000100 just the second,
  // so a reader that looked at the first byte alone would see 0. The zeros between them turn the
  // bypass off again, so each nonzero flag has to turn it on by itself.
  for (const int flag : {0x01000000, 0, 0x00000100, 0})
  {
    ASSERT_EQ(Restore(plugin, StateBytes(kDefaults, flag)), kResultOk);
    EXPECT_EQ(plugin.controller->getParamNormalized(kBypassId), flag != 0 ? 1.0 : 0.0) << flag;
  }
}

namespace
{
// Restores a state of settings other than the defaults and forgets the
// host's restart request; answers the state as saved.
std::vector<uint8_t> RestoreSettings(Instance& plugin, int bypass)
{
  // Several values differ from kDefaults, so a refused restore that fell back to the defaults, or
  // applied part of a default state, shows against the returned bytes.
  const double values[13] = {1, 0, 2, 0, 1, 1, 0, 6, -12, 25, 80, 1, 0};
  EXPECT_EQ(Restore(plugin, StateBytes(values, bypass)), kResultOk);
  plugin.handler.restartFlags.clear();
  return SavedState(plugin);
}
}

TEST(ModuleInstance, EmptyShortAndFailingStreamsAreRefusedAndChangeNothing)
{
  // Restoring is all or nothing for the 13 values: fewer than 104 bytes must leave every setting
  // alone, the bypass included.
  Instance plugin(Factory());
  const std::vector<uint8_t> before = RestoreSettings(plugin, 1);

  const std::vector<uint8_t> whole = StateBytes(kDefaults, 0);
  // 0 is an empty stream, 7 ends within the first double, 50 after six doubles and 2 bytes, and
  // 103 lacks a single byte of the last value.
  for (size_t length : {size_t{0}, size_t{7}, size_t{50}, size_t{103}})
  {
    EXPECT_EQ(Restore(plugin, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length))),
              kResultFalse)
      << length;
    EXPECT_EQ(SavedState(plugin), before) << length;
  }
  ByteStream failing(whole);
  failing.SetFailing(true);
  EXPECT_NE(plugin.controller->setState(&failing), kResultOk);
  EXPECT_NE(plugin.controller->getState(&failing), kResultOk);
  EXPECT_NE(plugin.controller->setState(nullptr), kResultOk);
  EXPECT_EQ(SavedState(plugin), before);
  // Refused states send no restart request, as the host would have nothing new to read.
  EXPECT_TRUE(plugin.handler.restartFlags.empty());

  // Bytes that are no state of ours at all still leave every value in its range.
  ASSERT_EQ(Restore(plugin, std::vector<uint8_t>(108, 0xFF)), kResultOk);
  for (ParamID id = 0; id < 13; ++id)
  {
    const double value = plugin.controller->getParamNormalized(id);
    EXPECT_TRUE(value >= 0.0 && value <= 1.0) << id;
  }
}

TEST(ModuleInstance, AReadOrWriteThatReportsFailureCarriesNoBytes)
{
  // The result code decides, not the byte count that comes with it: a stream may report a count
  // and still have failed.
  Instance plugin(Factory());
  const std::vector<uint8_t> before = RestoreSettings(plugin, 0);

  // Every read fails while claiming its bytes: nothing arrived.
  ByteStream lying(StateBytes(kDefaults, 1));
  lying.SetFailingAfter(0, true);
  EXPECT_EQ(plugin.controller->setState(&lying), kResultFalse);
  EXPECT_EQ(SavedState(plugin), before);
  EXPECT_TRUE(plugin.handler.restartFlags.empty());

  // Only the bypass flag's read fails so: the values arrive, the flag does not.
  ByteStream lyingFlag(StateBytes(kDefaults, 1));
  // 104 is 13 * 8, the end of the values, so the first failing read is the one for the flag.
  lyingFlag.SetFailingAfter(104, true);
  EXPECT_EQ(plugin.controller->setState(&lyingFlag), kResultFalse);
  // The flag in the stream says 1, but the bypass stays at the 0 that RestoreSettings gave it.
  EXPECT_EQ(SavedState(plugin), StateBytes(kDefaults, 0));

  ByteStream lyingSink;
  // The same rule for writing: getState must not take a claimed count for success when the sink
  // reports failure.
  lyingSink.SetFailingAfter(0, true);
  EXPECT_EQ(plugin.controller->getState(&lyingSink), kResultFalse);
}

// ---- Audio ----

namespace
{
// One module instance and one reference processor on the plain kit base, set
// up alike; every block runs through both with the same input.
class ProcessingRig
{
public:
  ProcessingRig(int channels, bool doubles, int maxBlock = 512)
    : mChannels(channels), mDoubles(doubles), mPlugin(Factory()), mReference(CreatePluginInstance())
  {
    // The order is the one a host keeps: arrangement, set-up, activation, then processing. Both
    // arrangement and set-up have to come while the component is still inactive.
    Vst::SpeakerArrangement arrangement = channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
    EXPECT_EQ(mPlugin.processor->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultTrue);
    Vst::ProcessSetup setup{Vst::kRealtime, doubles ? Vst::kSample64 : Vst::kSample32, maxBlock, 44100.0};
    EXPECT_EQ(mPlugin.processor->setupProcessing(setup), kResultOk);
    mPlugin.component->setActive(true);
    mPlugin.processor->setProcessing(true);

    // What the module's initialisation and set-up do on the kit.
    mReference->RestorePreset(0);
    // The reference gets the same sample rate and block size as the module; otherwise the exact
    // comparison in Compare could not hold.
    mReference->PrepareToProcess(44100.0, maxBlock);
  }
  ~ProcessingRig()
  {
    // Undoes the constructor in reverse order. The destructor's body runs before the members go,
    // so the instance is still there.
    mPlugin.processor->setProcessing(false);
    mPlugin.component->setActive(false);
  }

  // A host change of a plug-in parameter, as the kit applies it.
  void Change(ParamID id, double normalized)
  {
    // The module learns of the change with the next block, the reference at once. That makes no
    // difference, because the reference does not run before that block either.
    changes.Add(id, normalized);
    ApplyToReference(id, normalized);
  }
  void ApplyToReference(ParamID id, double normalized)
  {
    // Other ids fall through without effect. For the preset a test must call RestorePreset on the
    // reference itself.
    if (id < 13)
    {
      mReference->ParamAt(static_cast<int>(id))->SetNormalized(normalized);
      mReference->ParameterChanged(static_cast<int>(id), false);
    }
    else if (id == kBypassId)
    {
      // Strictly above one half, the threshold that the module must share: 0.5 still processes,
      // 0.51 bypasses.
      mReference->SetBypassed(normalized > 0.5);
    }
  }
  MorvekLintora& Reference() { return *mReference; }
  Instance& Plugin() { return mPlugin; }

  // Runs one block through both and expects the same output, sample for
  // sample. tempo < 0: no process context.
  void ExpectSameBlock(int frames, double tempo = -1.0, bool tempoValid = true, bool inPlace = false)
  {
    // The reference is given 0 both when there is no context and when the tempo is not marked
    // valid, so the module must treat these two cases alike.
    mReference->SetHostTempo(tempo > 0.0 && tempoValid ? tempo : 0.0);
    std::vector<std::vector<double>> input(static_cast<size_t>(mChannels), std::vector<double>(static_cast<size_t>(frames)));
    // The sine goes on from block to block through mPosition, without a jump. Each channel has its
    // own phase, so swapped channels show, and the offset of 0.05 gives the DC blocker something
    // to remove.
    for (int channel = 0; channel < mChannels; ++channel)
      for (int frame = 0; frame < frames; ++frame)
        input[static_cast<size_t>(channel)][static_cast<size_t>(frame)] =
          0.6 * std::sin(0.0627 * (mPosition + frame) + channel) + 0.05;
    mPosition += frames;
    if (mDoubles)
      Compare<double>(input, frames, tempo, tempoValid, inPlace);
    else
      Compare<float>(input, frames, tempo, tempoValid, inPlace);
    // The module has taken the changes with this block; left in the list, they would be applied
    // again with the next. The output changes are not cleared here and pile up until a test does
    // it.
    changes.Clear();
  }

  ParamChanges changes;
  ParamChanges outputChanges;
  // Input and output of the last block, one vector per channel, widened to double so that tests
  // can read them without knowing the sample type.
  std::vector<std::vector<double>> lastInput;
  std::vector<std::vector<double>> lastOutput;
  // Whether the module left the host's input buffers of the last block as
  // they were (separate output buffers only).
  bool inputsKept = true;
  // The output bus's silence flags after the last block.
  uint64 silenceFlags = 0;

private:
  // Runs the module first and the reference second, each on its own copy of the input. An ASSERT
  // leaves just this function, so a test goes on with its next block.
  template <class Sample>
  void Compare(const std::vector<std::vector<double>>& source, int frames, double tempo, bool tempoValid, bool inPlace)
  {
    const size_t count = static_cast<size_t>(frames);
    std::vector<std::vector<Sample>> in(static_cast<size_t>(mChannels)), out(in.size()), refIn(in.size()),
      refOut(in.size());
    std::vector<Sample*> inPtr, outPtr, refInPtr, refOutPtr;
    for (size_t channel = 0; channel < in.size(); ++channel)
    {
      in[channel].assign(source[channel].begin(), source[channel].end());
      refIn[channel] = in[channel];
      // The input peaks at 0.65, so a 9 left in the output stands out as a sample that was not
      // written.
      out[channel].assign(count, Sample(9));
      refOut[channel].assign(count, Sample(9));
      inPtr.push_back(in[channel].data());
      // In place, the module writes over its input, while the reference keeps separate buffers.
      // Equal results then show that sharing the buffers changes nothing.
      outPtr.push_back(inPlace ? in[channel].data() : out[channel].data());
      refInPtr.push_back(refIn[channel].data());
      refOutPtr.push_back(refOut[channel].data());
    }
    lastInput.assign(source.begin(), source.end());
    // Rounds the stored input to the sample type in use. In 32 bits the bypassed output could
    // otherwise not equal it exactly.
    for (auto& channel : lastInput)
      for (double& sample : channel)
        sample = static_cast<Sample>(sample);

    Vst::AudioBusBuffers inputBus = {};
    Vst::AudioBusBuffers outputBus = {};
    inputBus.numChannels = mChannels;
    outputBus.numChannels = mChannels;
    // With all bits set, a module that never wrote the flags would fail where 0 is expected.
    outputBus.silenceFlags = ~uint64(0);  // whatever the host left there
    if constexpr (sizeof(Sample) == 8)
    {
      inputBus.channelBuffers64 = inPtr.data();
      outputBus.channelBuffers64 = outPtr.data();
    }
    else
    {
      inputBus.channelBuffers32 = inPtr.data();
      outputBus.channelBuffers32 = outPtr.data();
    }
    Vst::ProcessContext context = {};
    context.sampleRate = 44100.0;
    context.tempo = tempo;
    context.state = tempoValid ? Vst::ProcessContext::kTempoValid : 0;
    Vst::ProcessData data =
      OneBusBlock(sizeof(Sample) == 8 ? Vst::kSample64 : Vst::kSample32, frames, &inputBus, &outputBus, &changes);
    data.processMode = Vst::kRealtime;
    data.outputParameterChanges = &outputChanges;
    // A negative tempo means no context at all. A tempo with tempoValid false still sends one, but
    // without the flag that vouches for it.
    data.processContext = tempo >= 0.0 ? &context : nullptr;
    ASSERT_EQ(mPlugin.processor->process(data), kResultOk);
    // Has to come before the reference runs: until then refIn is sure to hold the input as it was.
    // In place the question has no meaning, so the answer is true.
    inputsKept = inPlace || in == refIn;
    silenceFlags = outputBus.silenceFlags;

    if constexpr (sizeof(Sample) == 8)
      mReference->ProcessDoubleBuffers(refInPtr.data(), mChannels, refOutPtr.data(), mChannels, frames);
    else
      mReference->ProcessFloatBuffers(refInPtr.data(), mChannels, refOutPtr.data(), mChannels, frames);

    lastOutput.assign(in.size(), {});
    for (size_t channel = 0; channel < in.size(); ++channel)
    {
      const std::vector<Sample>& result = inPlace ? in[channel] : out[channel];
      lastOutput[channel].assign(result.begin(), result.end());
      for (size_t frame = 0; frame < count; ++frame)
      {
        // Checked first, since a NaN would fail the equality below too, but with a less telling
        // message.
        ASSERT_TRUE(std::isfinite(result[frame]));
        // Exact equality, without a tolerance, as both sides are meant to run the same
        // computation. The ASSERT stops at the first difference, so one error does not print
        // hundreds of lines.
        ASSERT_EQ(result[frame], refOut[channel][frame]) << "channel " << channel << " frame " << frame;
      }
    }
  }

  int mChannels;
  bool mDoubles;
  Instance mPlugin;
  std::unique_ptr<MorvekLintora> mReference;
  // Frames generated so far; it sets the phase at which the next block's sine starts.
  int mPosition = 0;
};

struct Layout
{
  int channels;
  bool doubles;
};

// Has no state of its own. It carries the layout, so each TEST_P below runs in mono and stereo,
// with 32 and with 64 bits.
class ModuleProcessing : public testing::TestWithParam<Layout>
{
};
}

TEST_P(ModuleProcessing, BlocksMatchTheProcessorAndBypassCopiesTheInput)
{
  ProcessingRig rig(GetParam().channels, GetParam().doubles);
  // 0.55 is -60 + 0.55 * 120 = 6 dB. The pan of 0.4 is -20 and the width of 0.25 is 50, so none of
  // the three is at its default.
  rig.Change(7, 0.55);  // +6 dB
  rig.Change(9, 0.4);
  rig.Change(10, 0.25);
  rig.ExpectSameBlock(256);
  rig.ExpectSameBlock(512, 90.0, true);
  rig.ExpectSameBlock(100, 120.0, false);  // a tempo the host does not vouch for counts as none
  // 700 frames exceed the 512 that the rig announced. The module must still deliver all of them,
  // the same as the reference.
  rig.ExpectSameBlock(700);                // longer than announced

  rig.Change(kBypassId, 0.5);  // not above one half: still processing
  rig.ExpectSameBlock(64);
  rig.Change(kBypassId, 0.51);
  rig.ExpectSameBlock(64);
  // Bypass is an exact copy: the gain, pan and width set above must leave no trace in the output.
  EXPECT_EQ(rig.lastOutput, rig.lastInput);
  rig.Change(kBypassId, 0.0);
  rig.ExpectSameBlock(64);
}

TEST_P(ModuleProcessing, InPlaceBuffersGiveTheSameOutput)
{
  ProcessingRig rig(GetParam().channels, GetParam().doubles);
  rig.Change(7, 0.6);
  rig.Change(2, 1.0);  // swapped channels read both inputs before writing
  rig.ExpectSameBlock(128, -1.0, true, true);
  // A second block checks that processing in place also left the state carried between blocks as
  // it should be.
  rig.ExpectSameBlock(128, -1.0, true, true);
}

TEST_P(ModuleProcessing, TheHostsInputBuffersAreOnlyRead)
{
  // DC Block and then Mute change the signal strongly, so a module that used the host's input as
  // its working space would leave visible marks there.
  ProcessingRig rig(GetParam().channels, GetParam().doubles);
  rig.Change(0, 1.0);  // DC Block
  rig.ExpectSameBlock(128);
  EXPECT_TRUE(rig.inputsKept);
  rig.Change(1, 1.0);  // Mute
  rig.ExpectSameBlock(128);
  EXPECT_TRUE(rig.inputsKept);
  rig.ExpectSameBlock(128, -1.0, true, true);  // in place: the outputs are the inputs
}

TEST_P(ModuleProcessing, SilenceFlagsMarkTheOutputChannelsThatAreAllZeros)
{
  ProcessingRig rig(GetParam().channels, GetParam().doubles);
  rig.ExpectSameBlock(64);
  // The input has an offset and is not silent, so each bit must have been cleared from the
  // all-ones value that Compare puts there.
  EXPECT_EQ(rig.silenceFlags, 0u);
  rig.Change(1, 1.0);  // Mute
  rig.ExpectSameBlock(64);
  // One bit per channel, from bit 0: (1 << 2) - 1 = 3 for stereo and 1 for mono. Bits of channels
  // that do not exist must be zero.
  EXPECT_EQ(rig.silenceFlags, (uint64(1) << GetParam().channels) - 1);
  rig.Change(1, 0.0);
  rig.ExpectSameBlock(64, -1.0, true, true);
  EXPECT_EQ(rig.silenceFlags, 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ModuleProcessing,
                         testing::Values(Layout{2, false}, Layout{2, true}, Layout{1, false}, Layout{1, true}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           // Makes names such as "Stereo64". GoogleTest needs them to be unique
                           // and without blanks or punctuation.
                           return std::string(info.param.channels == 1 ? "Mono" : "Stereo")
                                  + (info.param.doubles ? "64" : "32");
                         });

TEST(ModuleInstance, APresetChangeRestoresTheDefaultsAndReportsThemToTheHost)
{
  // Gain and width are moved first and confirmed, so that the later return to the defaults is a
  // real change.
  ProcessingRig rig(2, true);
  rig.Change(7, 0.8);
  rig.Change(10, 0.1);
  rig.ExpectSameBlock(128);
  EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(7), 0.8);

  // Added to the list directly, not with Change, which would do nothing to the reference for this
  // id. Its preset is therefore restored by hand.
  rig.changes.Add(kPresetId, 0.0);
  rig.Reference().RestorePreset(0);
  rig.ExpectSameBlock(128);
  const double defaultsNormalized[13] = {0, 0, 0, 0, 0, 0, 0, 0.5, 0.9, 0.5, 0.5, 0, 0};
  for (ParamID id = 0; id < 13; ++id)
  {
    double reported = -1.0;
    // All 13 values are reported, including those that were at their default already.
    ASSERT_TRUE(rig.outputChanges.LastValue(id, &reported)) << id;
    EXPECT_DOUBLE_EQ(reported, defaultsNormalized[id]) << id;
    EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(id), defaultsNormalized[id]) << id;
  }
  EXPECT_EQ(SavedState(rig.Plugin()), StateBytes(kDefaults, 0));

  // The host forwards the reported values to the controller on its own
  // thread; there, and only once, it is asked to read every value again.
  EXPECT_TRUE(rig.Plugin().handler.restartFlags.empty());
  rig.Plugin().controller->setParamNormalized(7, 0.5);
  rig.Plugin().controller->setParamNormalized(8, 0.9);
  // The second call adds no entry: the request is used up by the first.
  EXPECT_EQ(rig.Plugin().handler.restartFlags, std::vector<int32>{Vst::kParamValuesChanged});

  // A preset number beyond the one preset restores nothing.
  rig.outputChanges.Clear();
  rig.Change(7, 0.3);
  rig.ExpectSameBlock(64);
  // The preset has a step count of 1, so 1.0 is its second position. The reference gets no change,
  // and the block must still match it.
  rig.changes.Add(kPresetId, 1.0);
  rig.ExpectSameBlock(64);
  EXPECT_EQ(rig.outputChanges.getParameterCount(), 0);
  EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(7), 0.3);
}

// The host's exception has to unwind into the module's frames. A Windows
// module carries its own copy of the runtime's unwinder, which cannot walk
// the host's frames (nor could any module a host builds with another
// compiler): the test is Linux's.
#if !defined(_WIN32)
TEST(ModuleInstance, NothingThrownDuringProcessingReachesTheHost)
{
  // A host whose change list throws something that is no std::exception.
  struct ThrowingChanges : StackObject<Vst::IParameterChanges>
  {
    // An int, so a handler for std::exception alone would let it pass on to the host.
    int32 PLUGIN_API getParameterCount() override { throw 42; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32) override { return nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID&, int32&) override { return nullptr; }
  } throwing;
  ProcessingRig rig(2, true);
  EXPECT_EQ(ProcessStereoBlock(rig.Plugin().processor, 0.5, &throwing), kInternalError);
  // The reference never saw the failed block, so equal output also means that the failure left the
  // processor's state where it was.
  rig.ExpectSameBlock(64);  // and the next block runs as ever
}
#endif

TEST(ModuleInstance, TheAudioThreadNeverWaitsOnTheHostsStateStream)
{
  // While the host's stream hands out a saved state, its audio thread runs a
  // block. If the restore read the stream under the plug-in's lock, the block
  // would wait for the read, and the read would give up waiting for it.
  struct WaitingStream : ByteStream
  {
    using ByteStream::ByteStream;
    Vst::IAudioProcessor* processor = nullptr;
    std::promise<void> blockDone;
    std::thread audio;
    bool blockRanDuringRead = false;
    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
      // The thread is joinable from the first read on, so the block is started once, however many
      // reads the restore makes.
      if (!audio.joinable())
      {
        std::future<void> finished = blockDone.get_future();
        audio = std::thread([this] {
          ProcessStereoBlock(processor, 0.25, nullptr);
          blockDone.set_value();
        });
        // The read returns after ten seconds at the latest, so a module that holds its lock while
        // reading fails the test and does not hang it.
        blockRanDuringRead = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      }
      return ByteStream::read(buffer, numBytes, numBytesRead);
    }
  };
  ProcessingRig rig(2, true);
  const double values[13] = {0, 1, 2, 0, 0, 0, 0, -3, -6, 10, 100, 0, 0};
  WaitingStream stream(StateBytes(values, 0));
  stream.processor = rig.Plugin().processor;
  EXPECT_EQ(rig.Plugin().controller->setState(&stream), kResultOk);
  // The thread must be joined before the stream goes: destroying a std::thread that is still
  // joinable ends the program.
  stream.audio.join();
  EXPECT_TRUE(stream.blockRanDuringRead);
  // The block ran in the middle of the restore without any changes, and must not have disturbed
  // the values being restored.
  EXPECT_EQ(SavedState(rig.Plugin()), StateBytes(values, 0));
}

TEST(ModuleInstance, TheLastPointOfAQueueWins)
{
  // The points lie at frames 0, 100 and 300, yet the reference has 0.65 from the start of the
  // block. The module must therefore apply the last value to the whole block, not from frame 300
  // on.
  ProcessingRig rig(2, false);
  rig.changes.Add(7, 0.2, 0);
  rig.changes.Add(7, 0.9, 100);
  rig.changes.Add(7, 0.65, 300);
  rig.changes.Add(9, 0.1, 20);
  rig.changes.Add(9, 0.35, 21);
  rig.ApplyToReference(7, 0.65);
  rig.ApplyToReference(9, 0.35);
  rig.ExpectSameBlock(512);
  EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(7), 0.65);
  EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(9), 0.35);
}

TEST(ModuleInstance, BlocksWithoutSamplesOrBuffersOnlyApplyTheChanges)
{
  // The buffers hold 7.0, so a module that wrote to them in spite of the zero length would leave a
  // difference.
  ProcessingRig rig(2, true);
  std::vector<double> left(64, 7.0), right(64, 7.0);
  double* channels[2] = {left.data(), right.data()};
  Vst::AudioBusBuffers bus = {};
  bus.numChannels = 2;
  bus.channelBuffers64 = channels;
  ParamChanges changes;
  changes.Add(7, 0.7);
  // The same bus serves as input and output. The data keeps a pointer to changes, so the entries
  // replaced further down reach the second call without setting it again.
  Vst::ProcessData data = OneBusBlock(Vst::kSample64, 0, &bus, &bus, &changes);
  ASSERT_EQ(rig.Plugin().processor->process(data), kResultOk);
  EXPECT_EQ(left, std::vector<double>(64, 7.0));
  EXPECT_EQ(right, std::vector<double>(64, 7.0));
  EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(7), 0.7);

  // Samples announced but no buses at all.
  changes.Clear();
  changes.Add(7, 0.3);
  // A host may flush parameters this way, so the module must check for missing buses before it
  // touches any buffer.
  data.numSamples = 64;
  data.numInputs = 0;
  data.numOutputs = 0;
  data.inputs = nullptr;
  data.outputs = nullptr;
  ASSERT_EQ(rig.Plugin().processor->process(data), kResultOk);
  EXPECT_DOUBLE_EQ(rig.Plugin().controller->getParamNormalized(7), 0.3);
  // 0.3 is -60 + 0.3 * 120 = -24 dB, the one value that differs from the defaults.
  const double gain[13] = {0, 0, 0, 0, 0, 0, 0, -24, -6, 0, 100, 0, 0};
  EXPECT_EQ(SavedState(rig.Plugin()), StateBytes(gain, 0));
}

// A Windows module allocates through the runtime linked into it, which the
// host's replaced allocation functions cannot see; the test is Linux's.
#if !defined(_WIN32)
TEST(ModuleInstance, ProcessingWithinTheAnnouncedBlockSizeDoesNotAllocate)
{
  ProcessingRig rig(2, false);
  std::vector<float> left(512, 0.25f), right(512, -0.25f);
  float* channels[2] = {left.data(), right.data()};
  Vst::AudioBusBuffers bus = {};
  bus.numChannels = 2;
  bus.channelBuffers32 = channels;
  ParamChanges changes;
  // The list is not cleared between the calls, so each counted block applies the gain, bypass,
  // preset and pan again and the path that reports the restored values is covered too.
  changes.Add(7, 0.7);
  changes.Add(kBypassId, 0.0);
  changes.Add(kPresetId, 0.0);
  changes.Add(9, 0.2);
  ParamChanges reported;
  reported.Add(0, 0.0);  // queues that already exist, as a host's list would have them
  for (ParamID id = 1; id < 13; ++id)
    reported.Add(id, 0.0);
  Vst::ProcessContext context = {};
  context.tempo = 100.0;
  context.state = Vst::ProcessContext::kTempoValid;
  Vst::ProcessData data = OneBusBlock(Vst::kSample32, 512, &bus, &bus, &changes);
  data.outputParameterChanges = &reported;
  data.processContext = &context;
  ASSERT_EQ(rig.Plugin().processor->process(data), kResultOk);  // first block: any one-time set-up
  // Counting starts after the first block and after all buffers and lists are built, so what it
  // sees comes from the four process calls.
  allocation_hooks::CountingScope scope;
  for (int block = 0; block < 4; ++block)
    rig.Plugin().processor->process(data);
  EXPECT_EQ(scope.Count(), 0);
}
#endif
