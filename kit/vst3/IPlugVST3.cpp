/*
 * Presents one plug-in object to a VST3 host as both audio processor and edit controller. The
 * host's parameter changes arrive in process, are applied to the base under PluginMutex and are
 * mirrored in mControllerValues, an array of atomics that the controller methods read without the
 * lock. Edits from the plug-in's own editor go the other way, through the three Inform methods. A
 * preset restored during process only sets mHostRestartPending, and the next setParamNormalized
 * then asks the host to read all values again. Saved state is one format for both halves: the
 * parameter block followed by a bypass flag.
 */
#include "kit/vst3/IPlugVST3.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "kit/core/ChannelSilence.h"
#include "kit/vst3/IPlugVST3View.h"
#include "kit/vst3/ViewPlatform.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// The length of a String128 with its terminator, so a text keeps at most 127 characters.
constexpr int kTextSize = 128;

// Our texts are 8-bit (ASCII); each character becomes one UTF-16 unit.
void ToString128(const char* text, String128 out)
{
  int index = 0;
  // A null text gives an empty string. The cast through unsigned char keeps a byte of 0x80 or more
  // from being sign-extended into a different UTF-16 unit.
  for (; text && text[index] && index < kTextSize - 1; ++index)
    out[index] = static_cast<char16>(static_cast<unsigned char>(text[index]));
  out[index] = 0;
}

// A host's UTF-16 text as 8-bit text; units beyond ASCII become '?', which
// matches no text of ours. Reads at most a String128, also when the host's
// text fills it without a terminator.
std::string FromString128(const TChar* text)
{
  std::string result;
  for (int index = 0; text && index < kTextSize && text[index]; ++index)
    result.push_back(text[index] < 0x80 ? static_cast<char>(text[index]) : '?');
  return result;
}

// Strips spaces and tabs at both ends; a text of nothing else becomes empty.
std::string Trimmed(const std::string& text)
{
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A number, optionally followed by the unit label; nothing else.
bool ParseNumber(const std::string& text, const char* unitLabel, double* number)
{
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars does not accept a leading plus sign, which a user may well type.
  if (begin != end && *begin == '+')
    ++begin;
  double value = 0.0;
  // from_chars ignores the locale, so the decimal separator is a point on every system. It also
  // accepts "inf" and "nan", hence the test for a finite value.
  const std::from_chars_result parsed = std::from_chars(begin, end, value);
  if (parsed.ec != std::errc() || !std::isfinite(value))
    return false;
  // With the label "dB", "-6.5 dB" parses to -6.5 and leaves "dB", which is accepted; "-6.5 db" is
  // refused because the comparison is case-sensitive.
  const std::string rest = Trimmed(std::string(parsed.ptr, end));
  if (!rest.empty() && (!unitLabel || rest != unitLabel))
    return false;
  *number = value;
  return true;
}

// A NaN fails both comparisons and comes out unchanged, so the callers that take a value from the
// host test for NaN first.
double Clamped01(double value)
{
  return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

// Reads up to length bytes, also from a stream that hands them out in parts;
// answers how many arrived. A read that reports failure delivered nothing,
// whatever count it claims.
int32 ReadFully(IBStream* stream, uint8* destination, int32 length)
{
  int32 done = 0;
  while (done < length)
  {
    int32 got = 0;
    const tresult result = stream->read(destination + done, length - done, &got);
    // A successful read of zero bytes has to end the loop too, or it would never finish at the end
    // of a stream.
    if (result != kResultOk || got <= 0)
      break;
    // The count is capped at what was asked for, so a stream that claims more cannot push done
    // past length.
    done += std::min(got, length - done);
  }
  return done;
}

// Whether all length bytes were written; a write that reports failure wrote nothing.
bool WriteFully(IBStream* stream, const uint8* source, int32 length)
{
  int32 done = 0;
  while (done < length)
  {
    int32 written = 0;
    // IBStream::write takes a non-const buffer, although it only reads from it.
    const tresult result = stream->write(const_cast<uint8*>(source + done), length - done, &written);
    if (result != kResultOk || written <= 0)
      break;
    done += std::min(written, length - done);
  }
  return done == length;
}

// The plain arrangements of one and two channels, the only ones we take:
// others of two channels (surround or LFE pairs) are different speakers.
bool IsPlainArrangement(SpeakerArrangement arrangement)
{
  return arrangement == SpeakerArr::kMono || arrangement == SpeakerArr::kStereo;
}

// Bit c set for each of the first 64 channels whose frames are all zero.
template <typename Sample>
uint64 SilenceFlagsOf(Sample* const* channels, int32 numChannels, int32 frames)
{
  uint64 flags = 0;
  // With two channels, a silent left alone gives 1 and silence on both gives 3. A channel without
  // a buffer keeps its bit clear, and channels beyond the 64th have no bit.
  for (int32 channel = 0; channel < std::min<int32>(numChannels, 64); ++channel)
  {
    const Sample* samples = channels[channel];
    if (samples && IsSilent(samples, frames))
      flags |= uint64(1) << channel;
  }
  return flags;
}

// Takes only the final value of a block's automation and drops its sample offset: points at 0, 64
// and 200 give the value at 200, which then holds for the whole block. False when the queue is
// missing or empty.
bool LastPoint(IParamValueQueue* queue, ParamValue* value)
{
  if (!queue)
    return false;
  const int32 points = queue->getPointCount();
  int32 offset = 0;
  return points > 0 && queue->getPoint(points - 1, offset, *value) == kResultOk;
}

SpeakerArrangement ArrangementFor(int channels)
{
  return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}
}

IPlugVST3::IPlugVST3(PluginCreationInfo creationInfo, int nParams, const char* channelIOStr, int nPresets,
                     const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
                     int uniqueId, int mfrId, int latency, bool isMultiOutput, int sideChainChannels)
  : IPlugBase(creationInfo, nParams, channelIOStr, nPresets, effectName, productName, mfrName, vendorVersion,
              uniqueId, mfrId, latency, isMultiOutput, sideChainChannels)
  , mInputBus{ArrangementFor(NInChannels()), true}
  , mOutputBus{ArrangementFor(NOutChannels()), true}
  , mControllerValues(new std::atomic<double>[static_cast<size_t>(NParams() + 2)])
{
  // The two slots beyond the parameters belong to bypass and preset. The zeros matter: initialize
  // reads the preset slot, and 0.0 there selects preset 0.
  for (int slot = 0; slot < NParams() + 2; ++slot)
    mControllerValues[static_cast<size_t>(slot)].store(0.0, std::memory_order_relaxed);
}

IPlugVST3::~IPlugVST3()
{
  // A host that never terminated us still gets its handler back.
  if (componentHandler)
  {
    componentHandler->release();
    componentHandler = nullptr;
  }
  if (componentHandler2)
  {
    componentHandler2->release();
    componentHandler2 = nullptr;
  }
}

// ---- FUnknown ----

tresult PLUGIN_API IPlugVST3::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  void* face = nullptr;
  // The object has several FUnknown bases, so a direct cast would be ambiguous. The route through
  // IAudioProcessor is fixed because a host may compare FUnknown pointers to tell whether two
  // interfaces belong to one object.
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    face = static_cast<FUnknown*>(static_cast<IAudioProcessor*>(this));
  else if (FUnknownPrivate::iidEqual(iid, IPluginBase::iid))
    face = static_cast<IPluginBase*>(static_cast<IComponent*>(this));
  else if (FUnknownPrivate::iidEqual(iid, IComponent::iid))
    face = static_cast<IComponent*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid))
    face = static_cast<IAudioProcessor*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IEditController::iid))
    face = static_cast<IEditController*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IEditController2::iid))
    face = static_cast<IEditController2*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IUnitInfo::iid))
    face = static_cast<IUnitInfo*>(this);
  if (!face)
  {
    *obj = nullptr;
    return kNoInterface;
  }
  // The reference belongs to the caller, who gives it back with release.
  addRef();
  *obj = face;
  return kResultOk;
}

// ---- IPluginBase ----

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context)
{
  // A second call must not reach RegisterParameters, which would add each parameter again.
  if (mInitialized)
    return kResultOk;
  const tresult result = ControllerFace::initialize(context);
  if (result != kResultOk)
    return result;
  try
  {
    RegisterParameters();
  }
  catch (const std::exception&)
  {
    // Undoes the base's initialisation. mInitialized is still false, so the host may try again.
    ControllerFace::terminate();
    return kOutOfMemory;
  }
  mInitialized = true;

  // Loads the preset that the slot names, then copies the resulting values to the controller side;
  // in the other order the host would read the values from before the preset. After a terminate
  // the slot keeps its value, so a new initialize loads the preset it still names.
  ScopedLock lock(PluginMutex());
  const double presetValue = mControllerValues[static_cast<size_t>(PresetSlot())].load(std::memory_order_relaxed);
  RestorePreset(PresetIndexFor(presetValue));
  RefreshControllerValues();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::terminate()
{
  if (!mInitialized)
    return kResultOk;
  // Cleared so that a later initialize does its full work again.
  mInitialized = false;
  return ControllerFace::terminate();
}

// Fills the controller's parameter list, which takes over the objects made here. Preset and bypass
// come first, so a list index is not a parameter index: with both present, parameter 0 stands at
// list index 2. The id, not the position, ties an entry to its parameter.
void IPlugVST3::RegisterParameters()
{
  String128 title;
  String128 units;
  if (NPresets() > 0)
  {
    parameters.addParameter(new Parameter(STR16("Preset"), kPresetParamId, STR16(""), 0.0, NPresets(),
                                          ParameterInfo::kIsProgramChange, kRootUnitId));
  }
  // ControllerSlot refuses the bypass tag under the same condition; the two have to stay in step.
  if (!IsMultiOutput())
  {
    auto* bypass = new StringListParameter(STR16("Bypass"), kBypassParamId, nullptr,
                                           ParameterInfo::kCanAutomate | ParameterInfo::kIsList
                                             | ParameterInfo::kIsBypass,
                                           kRootUnitId);
    // The order gives the values: "off" is 0.0 and "on" is 1.0, as getParamStringByValue reads
    // them.
    bypass->appendString(STR16("off"));
    bypass->appendString(STR16("on"));
    parameters.addParameter(bypass);
  }
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
  {
    const PluginParameter* param = ParamAt(paramIdx);
    ToString128(param->Name(), title);
    ToString128(param->UnitLabel(), units);
    const ParamID id = static_cast<ParamID>(paramIdx);
    // Whole-valued parameters with display texts become lists that the host can show by name; the
    // others become numeric ranges.
    if (param->IsWholeValued() && param->NDisplayTexts() > 0)
    {
      auto* list = new StringListParameter(title, id, units, ParameterInfo::kCanAutomate | ParameterInfo::kIsList,
                                           kRootUnitId);
      String128 text;
      for (int index = 0; index < param->NDisplayTexts(); ++index)
      {
        ToString128(param->DisplayTextAt(index), text);
        list->appendString(text);
      }
      // The list's constructor takes no default value, so it is set in the info record before the
      // host can read it.
      list->getInfo().defaultNormalizedValue = param->DefaultNormalized();
      parameters.addParameter(list);
    }
    else
    {
      // Steps are the gaps between values: a whole-valued range from 0 to 10 has 10 steps for 11
      // values. Zero tells the host that the parameter is continuous.
      const int32 stepCount = param->IsWholeValued() ? static_cast<int32>(param->Max() - param->Min()) : 0;
      auto* range = new RangeParameter(title, id, units, param->Min(), param->Max(), param->Default(), stepCount,
                                       ParameterInfo::kCanAutomate, kRootUnitId);
      range->setPrecision(param->DisplayPrecision());
      parameters.addParameter(range);
    }
  }
}

// ---- IComponent ----

tresult PLUGIN_API IPlugVST3::getControllerClassId(TUID /*classId*/)
{
  // The controller is this object; there is no class of its own.
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setIoMode(IoMode /*mode*/)
{
  return kNotImplemented;
}

int32 PLUGIN_API IPlugVST3::getBusCount(MediaType type, BusDirection /*dir*/)
{
  // The answer holds for either direction: one audio bus in and one out, and no event buses.
  return type == kAudio ? 1 : 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
  if (type != kAudio || index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  const BusRecord& record = dir == kInput ? mInputBus : mOutputBus;
  bus.mediaType = kAudio;
  bus.direction = dir;
  // Derived from the agreed arrangement, so the count follows a successful setBusArrangements.
  bus.channelCount = SpeakerArr::getChannelCount(record.arrangement);
  ToString128(dir == kInput ? "Main Input" : "Output", bus.name);
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  if (type != kAudio || index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  (dir == kInput ? mInputBus : mOutputBus).active = state != 0;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setActive(TBool /*state*/)
{
  return kResultOk;
}

// ---- IAudioProcessor ----

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                 int32 numOuts)
{
  // Both sides are checked completely before either is stored, so a refused proposal leaves the
  // current arrangements as they were.
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs)
    return kResultFalse;
  if (!IsPlainArrangement(inputs[0]) || !IsPlainArrangement(outputs[0]))
    return kResultFalse;
  // The channel counts are judged as a pair, since a plug-in may take mono to stereo and yet not
  // stereo to mono.
  if (!LegalIO(SpeakerArr::getChannelCount(inputs[0]), SpeakerArr::getChannelCount(outputs[0])))
    return kResultFalse;
  mInputBus.arrangement = inputs[0];
  mOutputBus.arrangement = outputs[0];
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  if (index != 0 || (dir != kInput && dir != kOutput))
    return kInvalidArgument;
  arr = (dir == kInput ? mInputBus : mOutputBus).arrangement;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize)
{
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples()
{
  // Without the floor at 0, a latency of -1 would turn into 4294967295 samples in the unsigned
  // result.
  return static_cast<uint32>(std::max(Latency(), 0));
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup)
{
  // Refuses NaN, infinity and rates below 1 before they reach the base.
  if (!(std::isfinite(setup.sampleRate) && setup.sampleRate >= 1.0))
    return kInvalidArgument;
  if (setup.symbolicSampleSize != kSample32 && setup.symbolicSampleSize != kSample64)
    return kInvalidArgument;
  try
  {
    // An exception must not cross the interface into the host, so a failure here becomes a result
    // code.
    PrepareToProcess(setup.sampleRate, setup.maxSamplesPerBlock);
  }
  catch (const std::exception&)
  {
    return kOutOfMemory;
  }
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool /*state*/)
{
  return kResultOk;
}

uint32 PLUGIN_API IPlugVST3::getTailSamples()
{
  return kNoTail;
}

// Applies a block's changes to the processing state and the controller values. The caller holds
// PluginMutex. True only when a preset was restored, in which case the host does not yet know the
// new parameter values.
bool IPlugVST3::ApplyParameterChanges(IParameterChanges* changes)
{
  if (!changes)
    return false;
  const int32 queues = changes->getParameterCount();
  bool presetRestored = false;
  ParamValue value = 0.0;

  // A preset first, so that changes of single parameters in the same block
  // land on top of it.
  for (int32 queueIdx = 0; queueIdx < queues; ++queueIdx)
  {
    IParamValueQueue* queue = changes->getParameterData(queueIdx);
    // The id is tested before LastPoint, so value is read from preset queues only.
    if (!queue || queue->getParameterId() != kPresetParamId || !LastPoint(queue, &value) || std::isnan(value))
      continue;
    const double normalized = Clamped01(value);
    StoreControllerValue(PresetSlot(), normalized);
    if (RestorePreset(PresetIndexFor(normalized)))
      presetRestored = true;
  }

  for (int32 queueIdx = 0; queueIdx < queues; ++queueIdx)
  {
    IParamValueQueue* queue = changes->getParameterData(queueIdx);
    if (!queue || !LastPoint(queue, &value))
      continue;
    const ParamID id = queue->getParameterId();
    if (id == kBypassParamId)
    {
      if (std::isnan(value))
        continue;
      SetBypassed(value > 0.5);
      // Processing needs just on or off, split at 0.5, while the controller keeps the host's own
      // number.
      StoreControllerValue(BypassSlot(), Clamped01(value));
      continue;
    }
    // Ids that name no parameter are passed over here, before the id is used as an index.
    if (id >= static_cast<ParamID>(NParams()))
      continue;
    const int paramIdx = static_cast<int>(id);
    // The slot gets what ApplyHostControlChange returns, not the number the host sent.
    StoreControllerValue(paramIdx, ApplyHostControlChange(paramIdx, value, true));
  }

  // Runs after the second pass, so the refreshed values hold the preset together with the single
  // changes laid over it.
  if (presetRestored)
  {
    RefreshControllerValues();
    ShowAllParametersInEditor();
  }
  return presetRestored;
}

void IPlugVST3::ReportValuesToHost(IParameterChanges* outputChanges)
{
  // The host learns a preset's values as if the plug-in had changed them at
  // the start of the block. Hosts hand these to the controller
  // (setParamNormalized), some follow them in their own display as well.
  if (!outputChanges)
    return;
  // Reads the controller slots, so it has to follow ApplyParameterChanges, which refreshes them
  // after a preset.
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
  {
    int32 queueIdx = 0;
    IParamValueQueue* queue = outputChanges->addParameterData(static_cast<ParamID>(paramIdx), queueIdx);
    int32 pointIdx = 0;
    // The host may decline to give a queue; that parameter is then left out and the rest still go
    // through.
    if (queue)
      queue->addPoint(0, mControllerValues[static_cast<size_t>(paramIdx)].load(std::memory_order_relaxed), pointIdx);
  }
}

tresult PLUGIN_API IPlugVST3::process(ProcessData& data)
{
  // Nothing thrown may unwind into the host's audio callback. The base answers
  // a block whose buffers cannot be had with silence itself; this is for
  // anything else.
  try
  {
    return ProcessLocked(data);
  }
  catch (const std::bad_alloc&)
  {
    return kOutOfMemory;
  }
  catch (...)
  {
    return kInternalError;
  }
}

tresult IPlugVST3::ProcessLocked(ProcessData& data)
{
  // Held for the whole block, which is why the base's Locked variants are called below. Parameter
  // changes and tempo come before the audio, so the block is rendered with them.
  ScopedLock lock(PluginMutex());
  if (ApplyParameterChanges(data.inputParameterChanges))
  {
    ReportValuesToHost(data.outputParameterChanges);
    // Asking the host to re-read its values is not a call for the audio thread, so it is left to
    // setParamNormalized.
    mHostRestartPending.store(true, std::memory_order_release);
  }

  // Stays 0.0 when the host gives no context or does not mark its tempo as valid.
  double tempo = 0.0;
  if (data.processContext && (data.processContext->state & ProcessContext::kTempoValid))
    tempo = data.processContext->tempo;
  SetHostTempo(tempo);

  // Placed after the changes and the tempo, because hosts also send blocks without samples just to
  // deliver parameters.
  if (data.numSamples < 1)
    return kResultOk;
  AudioBusBuffers* input = data.numInputs > 0 && data.inputs ? &data.inputs[0] : nullptr;
  AudioBusBuffers* output = data.numOutputs > 0 && data.outputs ? &data.outputs[0] : nullptr;
  const bool doubles = data.symbolicSampleSize == kSample64;
  // The sample size decides which of the two buffer pointers is meaningful, so only that one is
  // tested.
  auto hasBuffers = [doubles](const AudioBusBuffers* bus) {
    return bus && bus->numChannels > 0 && (doubles ? bus->channelBuffers64 != nullptr : bus->channelBuffers32 != nullptr);
  };
  // A flush of parameter changes: no audio to touch.
  if (!hasBuffers(input) && !hasBuffers(output))
    return kResultOk;

  // A side without buffers counts as zero channels, and the tests on these counts keep a null bus
  // from being dereferenced below.
  const int nInputs = hasBuffers(input) ? input->numChannels : 0;
  const int nOutputs = hasBuffers(output) ? output->numChannels : 0;
  if (doubles)
    ProcessDoubleBuffersLocked(nInputs ? input->channelBuffers64 : nullptr, nInputs,
                               nOutputs ? output->channelBuffers64 : nullptr, nOutputs, data.numSamples);
  else
    ProcessFloatBuffersLocked(nInputs ? input->channelBuffers32 : nullptr, nInputs,
                              nOutputs ? output->channelBuffers32 : nullptr, nOutputs, data.numSamples);
  // Computed from the rendered samples, so it has to follow the processing. An output bus without
  // buffers reports no silent channel.
  if (output)
    output->silenceFlags = !nOutputs ? 0
                           : doubles ? SilenceFlagsOf(output->channelBuffers64, nOutputs, data.numSamples)
                                     : SilenceFlagsOf(output->channelBuffers32, nOutputs, data.numSamples);
  return kResultOk;
}

// ---- IEditController ----

int IPlugVST3::ControllerSlot(ParamID tag) const
{
  if (tag < static_cast<ParamID>(NParams()))
    return static_cast<int>(tag);
  if (tag == kBypassParamId && !IsMultiOutput())
    return BypassSlot();
  if (tag == kPresetParamId && NPresets() > 0)
    return PresetSlot();
  return -1;
}

int IPlugVST3::PresetIndexFor(double normalized) const
{
  const double position = std::isnan(normalized) ? 0.0 : Clamped01(normalized);
  // Truncates to the preset's index: with 4 presets, 0.25 gives 1 and 0.6 gives 2.4, hence 2. NaN
  // was replaced by 0 because converting it to int is undefined.
  return static_cast<int>(position * NPresets());
}

void IPlugVST3::StoreControllerValue(int slot, double normalized)
{
  // Relaxed order is enough, as each slot stands alone; a reader may see one slot new and another
  // still old.
  mControllerValues[static_cast<size_t>(slot)].store(normalized, std::memory_order_relaxed);
}

// Copies the processing state to the controller side, so callers hold PluginMutex. The preset slot
// is not touched.
void IPlugVST3::RefreshControllerValues()
{
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
    StoreControllerValue(paramIdx, ParamAt(paramIdx)->Normalized());
  StoreControllerValue(BypassSlot(), IsBypassed() ? 1.0 : 0.0);
}

// Processor and controller are one object, and SetComponentStateData has already refreshed the
// controller's values.
tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* /*state*/)
{
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  if (paramIndex < 0 || paramIndex >= parameters.getParameterCount())
    return kInvalidArgument;
  return ControllerFace::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID tag, ParamValue valueNormalized, String128 string)
{
  if (!string)
    return kInvalidArgument;
  char text[kTextSize] = {};
  const int slot = ControllerSlot(tag);
  if (slot < 0)
    return kResultFalse;
  if (slot < NParams())
  {
    // Formats the value asked about, which need not be the current one.
    ParamAt(slot)->FormatParamValue(valueNormalized, true, text, kTextSize);
  }
  else if (slot == BypassSlot())
  {
    std::strcpy(text, valueNormalized > 0.5 ? "on" : "off");
  }
  else
  {
    // snprintf cuts a long preset name to fit the buffer and terminates it.
    std::snprintf(text, kTextSize, "%s", PresetName(PresetIndexFor(valueNormalized)));
  }
  ToString128(text, string);
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID tag, TChar* string, ParamValue& valueNormalized)
{
  const int slot = ControllerSlot(tag);
  if (slot < 0 || !string)
    return kResultFalse;
  const std::string text = Trimmed(FromString128(string));
  double number = 0.0;
  if (slot < NParams())
  {
    const PluginParameter* param = ParamAt(slot);
    // Display texts are tried before numbers, so a text that looks like a number still means its
    // own entry. Either way number is a plain value that has to be normalised.
    if (param->KeyForDisplayText(text.c_str(), &number) || ParseNumber(text, param->UnitLabel(), &number))
    {
      valueNormalized = param->ToNormalized(number);
      return kResultTrue;
    }
    return kResultFalse;
  }
  if (slot == BypassSlot())
  {
    if (text == "off" || text == "on")
      number = text == "on" ? 1.0 : 0.0;
    else if (!ParseNumber(text, nullptr, &number))
      return kResultFalse;
    // A typed number outside the range is accepted and limited: "2" gives 1.0.
    valueNormalized = Clamped01(number);
    return kResultTrue;
  }
  for (int preset = 0; preset < NPresets(); ++preset)
  {
    // Unused presets cannot be chosen by name, and among equal names the lowest index wins.
    if (IsPresetUsed(preset) && text == PresetName(preset))
    {
      // Preset 1 of 4 becomes 0.25, the scale that PresetIndexFor reads.
      valueNormalized = static_cast<double>(preset) / NPresets();
      return kResultTrue;
    }
  }
  return kResultFalse;
}

ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID tag, ParamValue valueNormalized)
{
  const int slot = ControllerSlot(tag);
  if (slot < 0)
    return valueNormalized;
  if (slot < NParams())
    return ParamAt(slot)->FromNormalized(valueNormalized);
  if (slot == BypassSlot())
    return valueNormalized > 0.5 ? 1.0 : 0.0;
  // A preset's plain value is its index.
  return PresetIndexFor(valueNormalized);
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
  const int slot = ControllerSlot(tag);
  if (slot < 0)
    return plainValue;
  if (slot < NParams())
    return ParamAt(slot)->ToNormalized(plainValue);
  const double plain = std::isnan(plainValue) ? 0.0 : plainValue;
  if (slot == BypassSlot())
    return plain > 0.5 ? 1.0 : 0.0;
  // Index 3 of 4 gives 0.75. The division is never by zero, because ControllerSlot offers the
  // preset slot only when there are presets.
  return Clamped01(plain / NPresets());
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID tag)
{
  const int slot = ControllerSlot(tag);
  // Takes no lock, so a host that polls values does not hold up the audio thread.
  return slot < 0 ? 0.0 : mControllerValues[static_cast<size_t>(slot)].load(std::memory_order_relaxed);
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID tag, ParamValue value)
{
  const int slot = ControllerSlot(tag);
  if (slot < 0 || std::isnan(value))
    return kResultFalse;
  // Only the controller's copy changes here; processing gets its values through process.
  StoreControllerValue(slot, Clamped01(value));
  // The exchange clears the flag as it reads it, so one restored preset leads to one restart
  // request even when the host sets many parameters in a row. It pairs with the release store in
  // ProcessLocked.
  if (mHostRestartPending.exchange(false, std::memory_order_acq_rel))
    RestartHostParameterValues();
  return kResultTrue;
}

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name)
{
  // No view for other view names, for a plug-in without an editor, or on a platform that has no
  // view type.
  if (!name || std::strcmp(name, ViewType::kEditor) != 0 || !Editor() || !ViewPlatform::kType)
    return nullptr;
  return new IPlugVST3View(*this);
}

// ---- Saved state ----

tresult IPlugVST3::GetComponentStateData(IBStream* state)
{
  // Component and controller save the same bytes, so a host may restore either from the other's
  // data.
  return GetControllerStateData(state);
}

tresult IPlugVST3::SetComponentStateData(IBStream* state)
{
  return SetControllerStateData(state);
}

tresult IPlugVST3::GetControllerStateData(IBStream* state)
{
  if (!state)
    return kInvalidArgument;
  ByteChunk chunk;
  try
  {
    // The lock covers only the copy into memory. The host's stream is written after it is
    // released, so a slow stream cannot stall the audio thread.
    ScopedLock lock(PluginMutex());
    if (!SaveParamValues(chunk))
      return kResultFalse;
    // The flag goes directly behind the parameter block, where SetControllerStateData looks for
    // it.
    chunk.PutInt32(IsBypassed() ? 1 : 0);
  }
  catch (const std::exception&)
  {
    return kResultFalse;
  }
  // A stream that takes less than all of it has not saved the state.
  return WriteFully(state, chunk.Data(), chunk.Size()) ? kResultOk : kResultFalse;
}

tresult IPlugVST3::SetControllerStateData(IBStream* state)
{
  if (!state)
    return kInvalidArgument;
  bool complete = false;
  try
  {
    const int32 blockLength = ParamBlockLength();
    // Without a block length there is nothing to restore.
    if (blockLength < 1)
      return kResultFalse;
    ByteChunk incoming;
    incoming.Resize(blockLength + kBypassFlagBytes);
    // The host's stream is read before the lock is taken, so the audio thread
    // never waits on it; the flag is read only after a whole block.
    const int32 arrived = ReadFully(state, incoming.Data(), blockLength);
    const bool flagArrived = arrived == blockLength
                             && ReadFully(state, incoming.Data() + blockLength, kBypassFlagBytes) == kBypassFlagBytes;

    ScopedLock lock(PluginMutex());
    // Less than one whole parameter block is refused and changes nothing.
    if (!RestoreParamBlock(incoming.Data(), arrived))
      return kResultFalse;

    int32_t bypassFlag = 0;
    // A state that ends after the parameter block still restores the parameters and keeps the
    // current bypass, but the answer is then kResultFalse.
    complete = flagArrived && incoming.GetInt32(bypassFlag, blockLength) >= 0;
    if (complete)
      SetBypassed(bypassFlag != 0);
    RefreshControllerValues();
  }
  catch (const std::exception&)
  {
    return kOutOfMemory;
  }
  // Outside the lock: the host may read the values back right away.
  RestartHostParameterValues();
  return complete ? kResultOk : kResultFalse;
}

void IPlugVST3::RestartHostParameterValues()
{
  // There is no handler until the host has set one, and a state may be restored before that.
  if (componentHandler)
    componentHandler->restartComponent(kParamValuesChanged);
}

// ---- IUnitInfo ----

tresult PLUGIN_API IPlugVST3::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
  if (unitIndex != 0)
    return kInvalidArgument;
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  ToString128("Root", info.name);
  // The unit names no program list, so the program queries below refuse; presets reach the host as
  // the "Preset" parameter instead.
  info.programListId = kNoProgramListId;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getProgramListInfo(int32 /*listIndex*/, ProgramListInfo& /*info*/)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::getProgramName(ProgramListID /*listId*/, int32 /*programIndex*/, String128 /*name*/)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::getProgramInfo(ProgramListID /*listId*/, int32 /*programIndex*/, Vst::CString /*attributeId*/,
                                             String128 /*attributeValue*/)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::hasProgramPitchNames(ProgramListID /*listId*/, int32 /*programIndex*/)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::getProgramPitchName(ProgramListID /*listId*/, int32 /*programIndex*/, int16 /*midiPitch*/,
                                                  String128 /*name*/)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::selectUnit(UnitID unitId)
{
  return unitId == kRootUnitId ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3::getUnitByBus(MediaType /*type*/, BusDirection /*dir*/, int32 /*busIndex*/,
                                           int32 /*channel*/, UnitID& /*unitId*/)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/, IBStream* /*data*/)
{
  return kResultFalse;
}

// ---- Host notification ----

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx)
{
  IPlugBase::BeginInformHostOfParamChange(paramIdx);
  // Opens the gesture that performEdit and endEdit continue; hosts use the bracket to record
  // automation as one move.
  beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  IPlugBase::InformHostOfParamChange(paramIdx, normalizedValue);
  // Stored before performEdit, so a host that reads the parameter back during that call gets the
  // new value.
  if (ControllerSlot(static_cast<ParamID>(paramIdx)) >= 0)
    StoreControllerValue(paramIdx, Clamped01(normalizedValue));
  performEdit(static_cast<ParamID>(paramIdx), normalizedValue);
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx)
{
  IPlugBase::EndInformHostOfParamChange(paramIdx);
  endEdit(static_cast<ParamID>(paramIdx));
}
