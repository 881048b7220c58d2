// Saved state as a hostile host restores it: a few restores in a row through
// the controller's or the component's face, from streams that hand out bytes
// in parts, fail after a while, or claim bytes while failing. After each one
// the state saved through both faces must hold what the restore promised:
// the values it read, clamped (NaN standing for the default), with "Auto
// Gain On/Off" by the restore rule, and the bypass flag when it arrived
// whole; a stream that gave less than a whole parameter block changes nothing.

#include "tests/fuzz/FuzzModule.h"

using namespace Steinberg;
using namespace vst3_host;

namespace
{
struct ExpectedState
{
  double values[fuzz::kNumParams];
  bool bypassed = false;
  bool armed = false;  // the automatic gain, which the restore rule reads

  ExpectedState()
  {
    for (int index = 0; index < fuzz::kNumParams; ++index)
      values[index] = fuzz::kParamRanges[index].defaultValue;
  }

  std::vector<uint8_t> Bytes() const
  {
    std::vector<uint8_t> bytes;
    for (double value : values)
      PutStateDouble(bytes, value);
    for (int byte = 0; byte < 4; ++byte)
      bytes.push_back(byte == 0 && bypassed ? 1 : 0);
    return bytes;
  }

  // A whole parameter block arrived: the restore rule of the automatic gain
  // keeps it armed, and the switch on, when "Gain Level" is 0 or its bottom.
  void Restore(const uint8_t* block)
  {
    for (int index = 0; index < fuzz::kNumParams; ++index)
      values[index] = fuzz::Constrained(index, StateDoubleAt(block + 8 * index));
    const double gain = values[fuzz::kGainLevelIndex];
    const bool gainKeepsArmed = gain == 0.0 || gain == -60.0;
    armed = values[fuzz::kAutoGainOnIndex] >= 0.5 || (armed && gainKeepsArmed);
    values[fuzz::kAutoGainOnIndex] = armed && gainKeepsArmed ? 1.0 : 0.0;
  }
};

std::vector<uint8_t> Saved(IBStream* sink, tresult result)
{
  fuzz::Check(result == kResultOk, "a state can always be saved");
  return static_cast<ByteStream*>(sink)->Bytes();
}

// The parameter block of the defaults, with "Gain Level" given.
std::vector<uint8_t> DefaultsWithGain(double gain)
{
  ExpectedState defaults;
  defaults.values[fuzz::kGainLevelIndex] = gain;
  return defaults.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // One object for every input, brought back to the state of a new one
  // first: a restore with a gain that disarms the automatic gain, then the
  // defaults. (A new object for each input would spend most of the run on
  // preparing its editor.)
  static Instance plugin(fuzz::Factory());
  for (const double gain : {5.0, 0.0})
  {
    ByteStream reset(DefaultsWithGain(gain));
    fuzz::Check(plugin.controller->setState(&reset) == kResultOk, "a whole state restores");
  }
  FuzzedDataProvider input(data, size);
  ExpectedState expected;

  for (int restore = 0; restore < 4 && input.remaining_bytes() > 0; ++restore)
  {
    const int face = input.ConsumeIntegralInRange(0, 2);
    const int32 chunk = input.ConsumeIntegralInRange<int32>(0, 16);
    const int failAt = input.ConsumeIntegralInRange(-1, 120);
    const bool failureClaimsBytes = input.ConsumeBool();
    const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 120));

    ByteStream stream(bytes, chunk);
    if (failAt >= 0)
      stream.SetFailingAfter(failAt, failureClaimsBytes);
    tresult result = kResultOk;
    if (face == 0)
      result = plugin.controller->setState(&stream);
    else if (face == 1)
      result = plugin.component->setState(&stream);
    else
      result = plugin.controller->setComponentState(&stream);

    const int64 arrived = stream.BytesDelivered();
    if (face == 2)
    {
      fuzz::Check(result == kNotImplemented, "the controller takes no component state");
    }
    else if (arrived < 104)
    {
      fuzz::Check(result != kResultOk, "less than a parameter block is refused");
    }
    else
    {
      expected.Restore(bytes.data());
      const bool flagArrived = arrived >= 108;
      if (flagArrived)
        expected.bypassed = bytes[104] != 0 || bytes[105] != 0 || bytes[106] != 0 || bytes[107] != 0;
      fuzz::Check((result == kResultOk) == flagArrived, "a restore succeeds when the bypass flag arrived");
    }

    ByteStream controllerSink;
    ByteStream componentSink;
    const std::vector<uint8_t> want = expected.Bytes();
    fuzz::Check(Saved(&controllerSink, plugin.controller->getState(&controllerSink)) == want,
                "the controller saves what was restored");
    fuzz::Check(Saved(&componentSink, plugin.component->getState(&componentSink)) == want,
                "the component saves what was restored");
  }
  return 0;
}
