// Processing as a hostile host drives it: set-ups at any rate and block size,
// any bus arrangement, then blocks of any size in 32 or 64 bits, with or
// without buffers, in place or not, carrying parameter changes of any id,
// value, offset and count, any tempo and any samples (NaN, infinities and
// the largest doubles included), between controller edits and restores.
// Promises checked after every block: the call succeeds; the host's input
// buffers are as they were unless they are also outputs; the silence flags
// mark exactly the all-zero output channels; and with Clip or Limit on, while
// not bypassed, every output sample is finite and within [-1, 1].
// Blocks stay below a few thousand frames: a host's request for gigabytes
// ends a sanitized run before the code can refuse it.

#include <algorithm>
#include <random>

#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/fuzz/FuzzModule.h"

using namespace Steinberg;
using namespace vst3_host;

namespace
{
// SetUp announces block sizes from -16 to 4096 on its own, so a block can be longer than the
// maximum the module was told.
constexpr int32 kMaxFrames = 1500;

// Input that has run out yields the lowest value of a range, so a spent input picks mono here. The
// last case is an arbitrary 64-bit speaker mask, which need not match a named layout.
Vst::SpeakerArrangement ChooseArrangement(FuzzedDataProvider& input)
{
  using namespace Vst::SpeakerArr;
  switch (input.ConsumeIntegralInRange(0, 5))
  {
  case 0:
    return kMono;
  case 1:
    return kStereo;
  case 2:
    return kStereoSurround;
  case 3:
    return kEmpty;
  case 4:
    return k51;
  default:
    return input.ConsumeIntegral<Vst::SpeakerArrangement>();
  }
}

// Case 3 dwells on rates between 0 and 2 Hz, which the wide range of case 2 would rarely hit. The
// last case adds negative rates, NaN and infinities.
double ChooseRate(FuzzedDataProvider& input)
{
  switch (input.ConsumeIntegralInRange(0, 4))
  {
  case 0:
    return 44100.0;
  case 1:
    return 48000.0;
  case 2:
    return input.ConsumeFloatingPointInRange(0.0, 400000.0);
  case 3:
    return input.ConsumeFloatingPointInRange(0.0, 2.0);
  default:
    return fuzz::ConsumeAnyDouble(input);
  }
}

double ChooseValue(FuzzedDataProvider& input)
{
  switch (input.ConsumeIntegralInRange(0, 4))
  {
  case 0:
    return input.ConsumeProbability<double>();
  case 1:
    return 1.0;
  case 2:
    return 0.5;
  case 3:
    return 0.0;
  default:
    return fuzz::ConsumeAnyDouble(input);
  }
}

void SetUp(Instance& plugin, FuzzedDataProvider& input)
{
  Vst::ProcessSetup setup = {};
  setup.processMode = input.ConsumeIntegralInRange(0, 2);
  // The announced sample size is drawn apart from the width RunBlock uses, so a 32-bit set-up can
  // be followed by 64-bit blocks, which must still succeed.
  setup.symbolicSampleSize = input.ConsumeBool() ? Vst::kSample32 : Vst::kSample64;
  setup.maxSamplesPerBlock = input.ConsumeIntegralInRange<int32>(-16, 4096);
  setup.sampleRate = ChooseRate(input);
  plugin.processor->setupProcessing(setup);  // a refused set-up changes nothing
}

// Samples of one channel: a kind of signal, then a few samples of any value.
template <typename Sample>
void FillSamples(FuzzedDataProvider& input, std::vector<Sample>& samples)
{
  // Four bytes of input seed a whole channel, so 1500 samples cost little input and the same input
  // gives the same samples again.
  std::mt19937 random(input.ConsumeIntegral<uint32_t>());
  const int kind = input.ConsumeIntegralInRange(0, 3);
  const double amplitudes[] = {0.5, 1.0, 4.0, 1e300};
  const double amplitude = amplitudes[input.ConsumeIntegralInRange(0, 3)];
  // Drawn whatever the kind is, so the kind does not change how much input the channel takes up to
  // here.
  const double constant = fuzz::ConsumeAnyDouble(input);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (Sample& sample : samples)
  {
    if (kind == 0)
      sample = static_cast<Sample>(uniform(random) * amplitude);
    else if (kind == 1)
      sample = static_cast<Sample>(constant);
    else if (kind == 2)
      sample = Sample(0);
    else
    {
      // Random bits rather than random numbers: they reach NaNs, infinities and subnormals too. A
      // float takes the first four of the eight bytes.
      const uint64_t bits = (static_cast<uint64_t>(random()) << 32) | random();
      std::memcpy(&sample, &bits, sizeof(Sample));
    }
  }
  // Up to three samples are overwritten, perhaps the same one twice. The test for an empty vector
  // keeps size() - 1 from wrapping round.
  for (int special = input.ConsumeIntegralInRange(0, 3); special > 0 && !samples.empty(); --special)
  {
    const size_t position = input.ConsumeIntegralInRange<size_t>(0, samples.size() - 1);
    samples[position] = static_cast<Sample>(fuzz::ConsumeAnyDouble(input));
  }
}

// Negative zero equals zero and so counts as silent; a NaN equals nothing and so counts as sound.
template <typename Sample>
bool AllZero(const Sample* samples, int32 frames)
{
  return std::all_of(samples, samples + frames, [](Sample sample) { return sample == Sample(0); });
}

// Builds one block from the input, has it processed, then checks the promises. The order of the
// draws is the input's format: moving one changes what a stored input means.
template <typename Sample>
void RunBlock(Instance& plugin, FuzzedDataProvider& input)
{
  const int32 frames = input.ConsumeIntegralInRange<int32>(-2, kMaxFrames);
  // At least one sample is allocated, so a block of 0 or -2 frames still comes with real buffers.
  const size_t length = static_cast<size_t>(std::max<int32>(frames, 1));
  const int nInputs = input.ConsumeIntegralInRange(0, 3);
  const int nOutputs = input.ConsumeIntegralInRange(0, 3);

  std::vector<std::vector<Sample>> inputs(static_cast<size_t>(nInputs), std::vector<Sample>(length));
  // Outputs start at 7, neither silent nor within full scale, so a channel that the module leaves
  // unwritten fails the checks below.
  std::vector<std::vector<Sample>> outputs(static_cast<size_t>(nOutputs), std::vector<Sample>(length, Sample(7)));
  std::vector<Sample*> inputPointers, outputPointers;
  for (std::vector<Sample>& channel : inputs)
  {
    FillSamples(input, channel);
    inputPointers.push_back(input.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : channel.data());
  }
  for (size_t channel = 0; channel < outputs.size(); ++channel)
  {
    Sample* buffer = outputs[channel].data();
    // An output can share only the input of its own index, so no two outputs ever share a buffer.
    // The draw below may still replace the shared pointer with null.
    if (channel < inputPointers.size() && inputPointers[channel] && input.ConsumeBool())
      buffer = inputPointers[channel];  // in place
    outputPointers.push_back(input.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : buffer);
  }
  // Copied after the channels are filled and before the call; the check of untouched inputs
  // compares against this.
  const std::vector<std::vector<Sample>> inputsBefore = inputs;

  Vst::AudioBusBuffers inputBus = {};
  Vst::AudioBusBuffers outputBus = {};
  inputBus.numChannels = nInputs;
  outputBus.numChannels = nOutputs;
  // Random flags beforehand show whether the module sets and clears each bit itself instead of
  // relying on what the host left there.
  outputBus.silenceFlags = input.ConsumeIntegral<uint64>();
  // One time in sixteen the bus claims channels but has no array of pointers. With no channels the
  // array is null without a draw.
  Sample** inputArray = nInputs && input.ConsumeIntegralInRange(0, 15) ? inputPointers.data() : nullptr;
  Sample** outputArray = nOutputs && input.ConsumeIntegralInRange(0, 15) ? outputPointers.data() : nullptr;
  // The two members are differently typed pointers, so only the branch that fits Sample may be
  // compiled.
  if constexpr (sizeof(Sample) == 8)
  {
    inputBus.channelBuffers64 = inputArray;
    outputBus.channelBuffers64 = outputArray;
  }
  else
  {
    inputBus.channelBuffers32 = inputArray;
    outputBus.channelBuffers32 = outputArray;
  }

  ParamChanges changes;
  for (int queue = input.ConsumeIntegralInRange(0, 6); queue > 0; --queue)
  {
    const Vst::ParamID id = fuzz::ChooseId(input);
    // The offset may be any 32-bit number, so points can be negative, past the block's end or out
    // of order.
    for (int point = input.ConsumeIntegralInRange(1, 3); point > 0; --point)
      changes.Add(id, ChooseValue(input), input.ConsumeIntegral<int32>());
  }
  ParamChanges reported;
  Vst::ProcessContext context = {};
  context.tempo = input.ConsumeBool() ? input.ConsumeFloatingPointInRange(0.0, 400.0) : fuzz::ConsumeAnyDouble(input);
  // Random flags also decide whether the context declares its tempo valid, so a tempo can be
  // present without being vouched for.
  context.state = input.ConsumeIntegral<uint32>();

  Vst::ProcessData data;
  data.processMode = input.ConsumeIntegralInRange(0, 2);
  // Unlike the set-up, this has to tell the truth: float buffers announced as 64-bit would be
  // accessed past their ends.
  data.symbolicSampleSize = sizeof(Sample) == 8 ? Vst::kSample64 : Vst::kSample32;
  data.numSamples = frames;
  data.numInputs = input.ConsumeIntegralInRange(0, 1);
  data.numOutputs = input.ConsumeIntegralInRange(0, 1);
  data.inputs = data.numInputs ? &inputBus : nullptr;
  data.outputs = data.numOutputs ? &outputBus : nullptr;
  data.inputParameterChanges = input.ConsumeIntegralInRange(0, 7) ? &changes : nullptr;
  data.outputParameterChanges = input.ConsumeBool() ? &reported : nullptr;
  data.processContext = input.ConsumeBool() ? &context : nullptr;

  // Success is required of blocks with no frames or a negative count too. Those return just after,
  // as they have no samples to check.
  fuzz::Check(plugin.processor->process(data) == kResultOk, "a block is processed");
  if (frames < 1)
    return;

  auto isOutput = [&](const Sample* buffer) {
    return std::find(outputPointers.begin(), outputPointers.end(), buffer) != outputPointers.end();
  };
  for (size_t channel = 0; channel < inputs.size(); ++channel)
  {
    // Skips inputs the module never received and those it was allowed to overwrite. An input
    // shared with an output is still compared when the output bus or its array was withheld. The
    // null test comes first, so a null input never matches a null output.
    if (!data.inputs || !inputArray || !inputPointers[channel] || (data.outputs && outputArray && isOutput(inputPointers[channel])))
      continue;
    // Bytes are compared, not values, because an untouched NaN would differ from itself and a
    // changed zero sign would go unnoticed.
    fuzz::Check(std::memcmp(inputs[channel].data(), inputsBefore[channel].data(), length * sizeof(Sample)) == 0,
                "the host's inputs are only read");
  }

  if (!data.outputs || !outputArray)
    return;
  // The flags hold 64 bits, and a shift by 64 or more is undefined. With output 0 silent and
  // output 1 sounding, bit 0 must be set and bit 1 clear.
  for (int channel = 0; channel < std::min(nOutputs, 64); ++channel)
  {
    const Sample* buffer = outputPointers[static_cast<size_t>(channel)];
    if (!buffer)
      continue;
    fuzz::Check(((outputBus.silenceFlags >> channel) & 1) == (AllZero(buffer, frames) ? 1u : 0u),
                "the silence flags mark the all-zero outputs");
  }

  // What the block ran with, from the saved state: the host's controller
  // values may have been edited since without reaching the processor.
  ByteStream saved;
  // 108 bytes are 13 doubles, 104 bytes, and a four-byte bypass flag. Clip therefore starts at
  // byte 88, Limit at 96 and the flag at 104.
  fuzz::Check(plugin.controller->getState(&saved) == kResultOk && saved.Bytes().size() == 108, "a state is saved");
  const uint8_t* state = saved.Bytes().data();
  const bool bypassed = state[104] != 0;
  const bool limited = StateDoubleAt(state + 8 * fuzz::kClipIndex) >= 0.5
                       || StateDoubleAt(state + 8 * fuzz::kLimitIndex) >= 0.5;
  if (bypassed || !limited)
    return;
  for (int channel = 0; channel < std::min(nOutputs, 2); ++channel)
  {
    const Sample* buffer = outputPointers[static_cast<size_t>(channel)];
    // Written as two comparisons that must hold, so a NaN, for which both are false, fails as an
    // infinity does.
    for (int32 frame = 0; buffer && frame < frames; ++frame)
      fuzz::Check(buffer[frame] >= Sample(-1) && buffer[frame] <= Sample(1),
                  "with Clip or Limit on every output is finite and within full scale");
  }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider input(data, size);
  // A new plug-in for each input, so nothing one input did can influence the next and a failure
  // replays from its input alone.
  Instance plugin(fuzz::Factory());
  Vst::SpeakerArrangement in = ChooseArrangement(input);
  Vst::SpeakerArrangement out = ChooseArrangement(input);
  plugin.processor->setBusArrangements(&in, 1, &out, 1);
  SetUp(plugin, input);
  plugin.component->setActive(true);
  plugin.processor->setProcessing(true);

  for (int step = 0; step < 48 && input.remaining_bytes() > 0; ++step)
  {
    // Values 0 to 5 reach the default case, so about six steps in ten process a block. Set-ups and
    // arrangements in this loop come while the plug-in is active and processing.
    switch (input.ConsumeIntegralInRange(0, 9))
    {
    case 6:
      SetUp(plugin, input);
      break;
    case 7:
      in = ChooseArrangement(input);
      out = ChooseArrangement(input);
      plugin.processor->setBusArrangements(&in, 1, &out, 1);
      break;
    case 8:
      plugin.controller->setParamNormalized(fuzz::ChooseId(input), ChooseValue(input));
      break;
    case 9:
    {
      // Yields fewer than 108 bytes when the input is nearly spent, so truncated states arrive
      // between blocks as well.
      ByteStream state(input.ConsumeBytes<uint8_t>(108));
      plugin.controller->setState(&state);
      break;
    }
    default:
      if (input.ConsumeBool())
        RunBlock<double>(plugin, input);
      else
        RunBlock<float>(plugin, input);
      break;
    }
  }
  plugin.processor->setProcessing(false);
  plugin.component->setActive(false);
  return 0;
}
