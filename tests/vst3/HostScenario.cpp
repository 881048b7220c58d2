/*
 * Feeds one generated signal through a fixed table of steps, once through the VST3 interfaces of a
 * module and once through a plug-in object directly, so that the two outputs can be compared
 * sample by sample. Both runs walk Steps() in order, apply a step's changes before its first
 * block, draw input from a Signal that keeps its phase, and append to one list per channel that
 * Flattened joins at the end. A change to the order, the block sizes or the way changes are
 * applied has to reach both runs, or their outputs no longer correspond. Separately, the probe
 * functions sample exp, log and pow over fixed arguments, and two helpers store and load lists of
 * doubles.
 */
#include "tests/vst3/HostScenario.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "processor/MorvekLintora.h"
#include "tests/vst3/Vst3HostHarness.h"

namespace vst3_host
{
namespace
{
// Not an index like the table's other ids: RunScenarioOnProcessor must catch it before ParamAt and
// turn it into SetBypassed.
constexpr Vst::ParamID kBypassId = 0x62706173;
constexpr double kSampleRate = 44100.0;
constexpr int kMaxBlock = 512;

struct Change
{
  Vst::ParamID id;
  double normalized;
};

// Changes arrive at the start of the step's first block. A tempo of 0 sends
// no process context; tempoValid false sends one whose tempo is not vouched for.
struct Step
{
  std::vector<Change> changes;
  int frames;
  int blocks;
  double tempo;
  bool tempoValid;
  double level;
};

const std::vector<Step>& Steps()
{
  // Parameters and processing state carry over from step to step, so moving or editing a row
  // alters the output of the rows after it. An empty change list keeps what was set before: the
  // limiter turned on by {12, 1.0} stays on through the next rows until the last one. The noted
  // values fit a gain of 120 v - 60 dB: 0.55 gives +6, 80/120 gives +20 and 0.5 gives 0.
  static const std::vector<Step> steps = {
    {{}, 512, 4, 0.0, true, 1.0},
    {{{7, 0.55}, {9, 0.4}, {10, 0.25}}, 256, 2, 0.0, true, 1.0},  // +6 dB, pan -20, width 50 %
    {{}, 512, 2, 90.0, true, 1.0},
    {{}, 100, 3, 120.0, false, 1.0},
    {{}, 700, 2, 0.0, true, 1.0},  // longer than announced
    {{{0, 1.0}, {3, 1.0}, {2, 1.0 / 3.0}}, 333, 3, 0.0, true, 1.0},  // DC block, left reversed, "L"
    {{{2, 1.0}, {3, 0.0}, {4, 1.0}}, 64, 8, 0.0, true, 1.0},  // "RL", right reversed
    {{{2, 0.0}, {4, 0.0}, {7, 0.5}, {8, 0.8}, {6, 1.0}}, 512, 24, 0.0, true, 0.3},  // automatic gain toward -12 dB
    {{{5, 1.0}}, 512, 24, 0.0, true, 0.05},  // measured as RMS
    {{{6, 0.0}, {7, 80.0 / 120.0}, {11, 1.0}}, 256, 6, 0.0, true, 1.0},  // +20 dB into the clipper
    {{{11, 0.0}, {12, 1.0}}, 512, 8, 120.0, true, 1.5},  // the limiter
    {{}, 64, 24, 60.0, true, 1.5},
    {{{9, 0.0}, {10, 1.0}}, 512, 4, 60.0, true, 1.5},  // hard left, width 200 %
    {{{1, 1.0}}, 128, 2, 0.0, true, 1.0},  // mute
    {{{1, 0.0}, {kBypassId, 1.0}}, 128, 2, 0.0, true, 1.0},
    {{{kBypassId, 0.0}, {0, 0.0}, {12, 0.0}, {7, 0.5}, {9, 0.5}, {10, 0.5}}, 128, 4, 0.0, true, 0.5},
  };
  return steps;
}

// 0.6 sin(0.0627 n + channel) + 0.05, by rotating the phasor
// (cos, sin)(channel) by 0.0627 radians per frame.
class Signal
{
public:
  explicit Signal(int channels)
  {
    // The start values are cos and sin of 0 for the first channel and of 1 for the second. A third
    // channel would repeat the second's phase; the layouts use one or two.
    for (int channel = 0; channel < channels; ++channel)
      mPhasors.push_back(channel == 0 ? Phasor{1.0, 0.0} : Phasor{0.5403023058681398, 0.8414709848078965});
  }

  // The next frames of one block, channel by channel, scaled by level.
  std::vector<std::vector<double>> Next(int frames, double level)
  {
    constexpr double kCos = 0.9980349988756638;  // cos 0.0627
    constexpr double kSin = 0.06265892609400314;  // sin 0.0627
    std::vector<std::vector<double>> block(mPhasors.size(), std::vector<double>(static_cast<size_t>(frames)));
    for (size_t channel = 0; channel < mPhasors.size(); ++channel)
    {
      Phasor& phasor = mPhasors[channel];
      for (int frame = 0; frame < frames; ++frame)
      {
        // Written before the rotation, so frame 0 is the starting phase: at level 1 the first
        // channel begins at 0.6 * 0 + 0.05 = 0.05. The level scales the output and leaves the
        // phasor alone, so a change of level does not disturb the phase.
        block[channel][static_cast<size_t>(frame)] = (0.6 * phasor.sin + 0.05) * level;
        // Both new parts need both old ones, so the pair is built whole before it replaces the
        // phasor. The order of these operations is part of the signal: regrouping them could
        // change the last bits, and the error carries on into later frames.
        const Phasor next{phasor.cos * kCos - phasor.sin * kSin, phasor.sin * kCos + phasor.cos * kSin};
        phasor = next;
      }
    }
    return block;
  }

private:
  struct Phasor
  {
    double cos;
    double sin;
  };
  std::vector<Phasor> mPhasors;
};

// Rounds every sample as a buffer of the layout's sample type holds it.
template <class Sample>
std::vector<std::vector<Sample>> AsSamples(const std::vector<std::vector<double>>& block)
{
  std::vector<std::vector<Sample>> samples;
  for (const std::vector<double>& channel : block)
    samples.emplace_back(channel.begin(), channel.end());
  return samples;
}

template <class Sample>
std::vector<Sample*> PointersTo(std::vector<std::vector<Sample>>& channels)
{
  // The pointers hold as long as the channel vectors are not resized, so the callers size their
  // buffers first.
  std::vector<Sample*> pointers;
  for (std::vector<Sample>& channel : channels)
    pointers.push_back(channel.data());
  return pointers;
}

template <class Sample>
void Append(std::vector<std::vector<double>>& output, const std::vector<std::vector<Sample>>& block)
{
  for (size_t channel = 0; channel < block.size(); ++channel)
    output[channel].insert(output[channel].end(), block[channel].begin(), block[channel].end());
}

ScenarioOutput Flattened(const std::vector<std::vector<double>>& channels)
{
  // Channels follow one another and are not interleaved. The table adds up to 41611 frames, so in
  // a stereo run sample n of the second channel is at 41611 + n, and the whole has 83222 values.
  ScenarioOutput output;
  for (const std::vector<double>& channel : channels)
    output.insert(output.end(), channel.begin(), channel.end());
  return output;
}

template <class Sample>
void ProcessOnModule(Instance& plugin, ParamChanges* changes, const Step& step,
                     const std::vector<std::vector<double>>& source, std::vector<std::vector<double>>& output)
{
  std::vector<std::vector<Sample>> in = AsSamples<Sample>(source);
  // The output starts at 9, not at silence, so frames that process leaves unwritten show up in the
  // comparison. Taking the length from in[0] needs at least one channel.
  std::vector<std::vector<Sample>> out(in.size(), std::vector<Sample>(in[0].size(), Sample(9)));
  std::vector<Sample*> inPointers = PointersTo(in);
  std::vector<Sample*> outPointers = PointersTo(out);
  Vst::AudioBusBuffers inputBus = {};
  Vst::AudioBusBuffers outputBus = {};
  inputBus.numChannels = static_cast<int32>(in.size());
  outputBus.numChannels = static_cast<int32>(out.size());
  if constexpr (sizeof(Sample) == 8)
  {
    inputBus.channelBuffers64 = inPointers.data();
    outputBus.channelBuffers64 = outPointers.data();
  }
  else
  {
    inputBus.channelBuffers32 = inPointers.data();
    outputBus.channelBuffers32 = outPointers.data();
  }
  Vst::ProcessContext context = {};
  context.sampleRate = kSampleRate;
  context.tempo = step.tempo;
  // A tempo without the flag still goes into the context, so a plug-in that reads it without
  // checking the state gives a different output from the direct run, which passes 0 for such a
  // step.
  context.state = step.tempoValid ? Vst::ProcessContext::kTempoValid : 0;
  ParamChanges outputChanges;
  Vst::ProcessData data;
  data.processMode = Vst::kRealtime;
  data.symbolicSampleSize = sizeof(Sample) == 8 ? Vst::kSample64 : Vst::kSample32;
  // This may exceed the announced kMaxBlock: the step of 700 frames goes over in one call, not
  // split into 512 and 188.
  data.numSamples = step.frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inputBus;
  data.outputs = &outputBus;
  data.inputParameterChanges = changes;
  data.outputParameterChanges = &outputChanges;
  data.processContext = step.tempo > 0.0 ? &context : nullptr;
  if (plugin.processor->process(data) != kResultOk)
    throw std::runtime_error("process failed");
  Append(output, out);
}

template <class Sample>
void ProcessOnBase(MorvekLintora& plugin, const Step& step, const std::vector<std::vector<double>>& source,
                   std::vector<std::vector<double>>& output)
{
  std::vector<std::vector<Sample>> in = AsSamples<Sample>(source);
  // Filled with 9 as in ProcessOnModule, so that unwritten frames look the same in both runs.
  std::vector<std::vector<Sample>> out(in.size(), std::vector<Sample>(in[0].size(), Sample(9)));
  std::vector<Sample*> inPointers = PointersTo(in);
  std::vector<Sample*> outPointers = PointersTo(out);
  const int channels = static_cast<int>(in.size());
  if constexpr (sizeof(Sample) == 8)
    plugin.ProcessDoubleBuffers(inPointers.data(), channels, outPointers.data(), channels, step.frames);
  else
    plugin.ProcessFloatBuffers(inPointers.data(), channels, outPointers.data(), channels, step.frames);
  Append(output, out);
}
}

ScenarioOutput RunScenarioOnModule(IPluginFactory* factory, const ScenarioLayout& layout)
{
  Instance plugin(factory);
  Vst::SpeakerArrangement arrangement = layout.channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
  plugin.processor->setBusArrangements(&arrangement, 1, &arrangement, 1);
  Vst::ProcessSetup setup{Vst::kRealtime, layout.doubles ? Vst::kSample64 : Vst::kSample32, kMaxBlock, kSampleRate};
  if (plugin.processor->setupProcessing(setup) != kResultOk)
    throw std::runtime_error("setupProcessing failed");
  // VST3 wants the arrangement and set-up done while the component is inactive, then activation,
  // then processing; the end of the run undoes the last two in reverse.
  plugin.component->setActive(true);
  plugin.processor->setProcessing(true);

  Signal signal(layout.channels);
  std::vector<std::vector<double>> output(static_cast<size_t>(layout.channels));
  for (const Step& step : Steps())
  {
    for (int block = 0; block < step.blocks; ++block)
    {
      // Made anew for each block, so a step's later blocks pass an empty list and its changes are
      // not sent twice.
      ParamChanges changes;
      if (block == 0)
        for (const Change& change : step.changes)
          changes.Add(change.id, change.normalized);
      const std::vector<std::vector<double>> source = signal.Next(step.frames, step.level);
      if (layout.doubles)
        ProcessOnModule<double>(plugin, &changes, step, source, output);
      else
        ProcessOnModule<float>(plugin, &changes, step, source, output);
    }
  }
  plugin.processor->setProcessing(false);
  plugin.component->setActive(false);
  return Flattened(output);
}

ScenarioOutput RunScenarioOnProcessor(const ScenarioLayout& layout)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  // As the module's initialisation and set-up do on the kit.
  plugin->RestorePreset(0);
  // Preset and preparation come before the first block and its changes; a preset restored later
  // would overwrite what the steps have set.
  plugin->PrepareToProcess(kSampleRate, kMaxBlock);

  Signal signal(layout.channels);
  std::vector<std::vector<double>> output(static_cast<size_t>(layout.channels));
  for (const Step& step : Steps())
  {
    for (int block = 0; block < step.blocks; ++block)
    {
      if (block == 0)
      {
        for (const Change& change : step.changes)
        {
          // Bypass has no ParamAt entry to set here, and its normalized value counts as on above
          // 0.5.
          if (change.id == kBypassId)
          {
            plugin->SetBypassed(change.normalized > 0.5);
            continue;
          }
          plugin->ParamAt(static_cast<int>(change.id))->SetNormalized(change.normalized);
          // The value is stored first, so that the plug-in finds the new one when it is told of
          // the change.
          plugin->ParameterChanged(static_cast<int>(change.id), false);
        }
      }
      // Missing and unvouched tempos both become 0: the step with 120.0 and false passes 0, the
      // one with 90.0 and true passes 90. It is set for each block, as the module run hands over a
      // context with each process call.
      plugin->SetHostTempo(step.tempo > 0.0 && step.tempoValid ? step.tempo : 0.0);
      const std::vector<std::vector<double>> source = signal.Next(step.frames, step.level);
      if (layout.doubles)
        ProcessOnBase<double>(*plugin, step, source, output);
      else
        ProcessOnBase<float>(*plugin, step, source, output);
    }
  }
  return Flattened(output);
}

namespace
{
constexpr size_t kProbeCount = 4096;

// Arguments made with the four basic operations only, so every platform
// probes the same ones.
struct ProbeSet
{
  const char* function;
  double (*evaluate)(size_t index);
};

double Fraction(size_t index)
{
  // Runs from 1/4096 to 1, so the log probes do not meet 0. Dividing by 4096, a power of two, is
  // exact, which keeps the arguments equal across platforms.
  return static_cast<double>(index + 1) / static_cast<double>(kProbeCount);
}

// The order fixes where a value lies in the probe's result, so inserting or moving a row makes
// stored results incomparable with new ones. In the first row 20 dB would give exp(20 *
// 0.1151292546497), about 10, the gain of 20 dB.
const ProbeSet kProbeSets[] = {
  // decibels to gain, -100 dB to +60 dB
  {"exp", [](size_t index) { return std::exp((-100.0 + 160.0 * Fraction(index)) * 0.1151292546497); }},
  // smoothing coefficients, -1 / (rate in Hz or blocks per second times a time)
  {"exp", [](size_t index) { return std::exp(-1.0 / (10.0 + 200000.0 * Fraction(index))); }},
  {"exp", [](size_t index) { return std::exp(-1.0 / ((1.0 + 2000.0 * Fraction(index)) * 0.005)); }},
  // levels to decibels
  {"log", [](size_t index) { return std::log(4.0 * Fraction(index)); }},
  {"log", [](size_t index) { return std::log(1e-5 * Fraction(index)); }},
  // DC blocker and envelope coefficients
  {"pow", [](size_t index) { return std::pow(2.718281828459045, 0.5 * Fraction(index) * -6.283185307179586); }},
  {"pow", [](size_t index) { return std::pow(0.01, 1.0 / (10.0 + 200000.0 * Fraction(index))); }},
};
constexpr size_t kProbeSetCount = sizeof(kProbeSets) / sizeof(kProbeSets[0]);
}

std::vector<double> MathLibraryProbe()
{
  std::vector<double> values;
  values.reserve(kProbeSetCount * kProbeCount);
  for (const ProbeSet& set : kProbeSets)
    for (size_t index = 0; index < kProbeCount; ++index)
      values.push_back(set.evaluate(index));
  return values;
}

std::string MathLibraryProbeFunction(size_t index)
{
  // Undoes the layout of MathLibraryProbe, 4096 values per set: index 12288 is in set 3, a "log"
  // one. Seven sets make 28672 values, and an index from there on gives "?".
  return index / kProbeCount < kProbeSetCount ? kProbeSets[index / kProbeCount].function : "?";
}

bool WriteDoubles(const std::string& path, const std::vector<double>& values)
{
  // The deleter closes the file on each way out and is not called for a null pointer. An empty
  // list counts as written, since 0 values were asked for and 0 were.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  return file && std::fwrite(values.data(), sizeof(double), values.size(), file.get()) == values.size();
}

bool ReadDoubles(const std::string& path, std::vector<double>& values)
{
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file)
    return false;
  // Cleared after the open succeeds, so a file that cannot be opened leaves the caller's values as
  // they were.
  values.clear();
  double buffer[1024];
  size_t count = 0;
  // fread counts whole doubles, so a few stray bytes at the end of a file are left out of the
  // result. A count of 0 means the end or an error, which ferror then tells apart.
  while ((count = std::fread(buffer, sizeof(double), 1024, file.get())) > 0)
    values.insert(values.end(), buffer, buffer + count);
  return std::ferror(file.get()) == 0;
}

}  // namespace vst3_host
