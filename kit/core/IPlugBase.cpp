/*
 * Holds a plug-in's parameters, presets and channel records, and carries audio and edits between
 * the host, the plug-in's routine and an editor. The channel string fixes at construction how many
 * channel records exist; PrepareToProcess stores rate and block size and reserves scratch memory.
 * A block then gets a usable pointer per channel, the host's or scratch, and goes to the routine
 * or, when bypassed, straight through. Presets and saved state share one layout, the parameter
 * values as doubles in index order. Audio, state and edits are serialized by mPluginMutex.
 */
#include "kit/core/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "kit/core/ChannelPairs.h"
#include "kit/core/FlushToZero.h"
#include "kit/core/KitTrace.h"

// Null names become empty strings, since a std::string must not be built from null, and negative
// counts become 0.
IPlugBase::IPlugBase(PluginCreationInfo /*creationInfo*/, int nParams, const char* channelIOStr, int nPresets,
                     const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
                     int uniqueId, int mfrId, int latency, bool isMultiOutput, int sideChainChannels)
  : mEffectName(effectName ? effectName : "")
  , mProductName(productName ? productName : "")
  , mMfrName(mfrName ? mfrName : "")
  , mVendorVersion(vendorVersion)
  , mUniqueId(uniqueId)
  , mMfrId(mfrId)
  , mLatency(latency)
  , mIsMultiOutput(isMultiOutput)
  , mSideChainChannels(sideChainChannels)
  , mParams(static_cast<size_t>(std::max(nParams, 0)))
  , mPresets(static_cast<size_t>(std::max(nPresets, 0)))
{
  ParseChannelConfigs(channelIOStr);
  // The maxima are taken separately, so there are records enough for whichever configuration the
  // host picks: "1-2 2-1" gives two inputs and two outputs.
  int maxInputs = 0;
  int maxOutputs = 0;
  for (const ChannelConfig& config : mChannelConfigs)
  {
    maxInputs = std::max(maxInputs, config.inputs);
    maxOutputs = std::max(maxOutputs, config.outputs);
  }
  mInputs.resize(static_cast<size_t>(maxInputs));
  mOutputs.resize(static_cast<size_t>(maxOutputs));
  // The pointer arrays get their final size here, so filling them during a block allocates
  // nothing.
  mInputPointers.resize(mInputs.size(), nullptr);
  mOutputPointers.resize(mOutputs.size(), nullptr);
  mFloatInputPointers.resize(mInputs.size(), nullptr);
  mFloatOutputPointers.resize(mOutputs.size(), nullptr);
}

IPlugBase::~IPlugBase() = default;

void IPlugBase::ParseChannelConfigs(const char* channelIOStr)
{
  // Bounds the number of records a channel string can ask for, and drops the negative counts that
  // ReadChannelPairs lets through.
  for (const ChannelPair& pair : ReadChannelPairs(channelIOStr))
    if (pair.inputs >= 0 && pair.outputs >= 0 && pair.inputs <= 64 && pair.outputs <= 64)
      mChannelConfigs.push_back({pair.inputs, pair.outputs});
}

PluginParameter* IPlugBase::ParamAt(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < NParams() ? &mParams[static_cast<size_t>(paramIdx)] : nullptr;
}

const PluginParameter* IPlugBase::ParamAt(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? &mParams[static_cast<size_t>(paramIdx)] : nullptr;
}

bool IPlugBase::LegalIO(int nInputs, int nOutputs) const
{
  // A negative count matches any number on that side. With "1-1 2-2", (2, -1) is legal and (1, 2)
  // is not, as both numbers must come from the same configuration.
  for (const ChannelConfig& config : mChannelConfigs)
    if ((nInputs < 0 || nInputs == config.inputs) && (nOutputs < 0 || nOutputs == config.outputs))
      return true;
  return false;
}

bool IPlugBase::IsInputConnected(int channel) const
{
  return channel >= 0 && channel < NInChannels() && mInputs[static_cast<size_t>(channel)].connected;
}

bool IPlugBase::IsOutputConnected(int channel) const
{
  return channel >= 0 && channel < NOutChannels() && mOutputs[static_cast<size_t>(channel)].connected;
}

void IPlugBase::ProcessBlock(double** inputs, double** outputs, int frames)
{
  const int channels = std::min(NInChannels(), NOutChannels());
  // A host may process in place: equal pointers need no copy, and memmove copes with buffers that
  // partly overlap.
  for (int channel = 0; channel < channels; ++channel)
    if (inputs[channel] != outputs[channel])
      std::memmove(outputs[channel], inputs[channel], sizeof(double) * static_cast<size_t>(frames));
}

// Makes both scratch buffers of every channel at least this long. They only grow, so a block no
// longer than an earlier one costs a single comparison.
bool IPlugBase::ReserveChannelBuffers(int frames)
{
  const size_t needed = static_cast<size_t>(std::max(frames, 0));
  if (needed <= mReservedFrames)
    return true;
  try
  {
    for (std::vector<ChannelRecord>* records : {&mInputs, &mOutputs})
      for (ChannelRecord& record : *records)
      {
        if (record.scratch.size() < needed)
          record.scratch.resize(needed);
        if (record.scratch32.size() < needed)
          record.scratch32.resize(needed);
      }
    // Recorded only after every buffer has grown. If memory runs out midway, the old count stands
    // and the next call tries again, skipping the buffers that are already long enough.
    mReservedFrames = needed;
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  catch (const std::length_error&)
  {
    return false;  // on a 32-bit platform a long enough block exceeds what a vector can hold
  }
  return true;
}

// 60000 / tempo is the length of a beat in milliseconds, 500 at a tempo of 120. A tempo that is
// zero, negative, infinite or not a number is stored as 0, which stands for no tempo.
void IPlugBase::SetHostTempo(double tempo)
{
  if (tempo == mTempo)
    return;  // the same tempo as the last block's, already checked
  // A tempo so small that one beat in milliseconds overflows gives no beat either.
  mTempo = std::isfinite(tempo) && tempo > 0.0 && std::isfinite(60000.0 / tempo) ? tempo : 0.0;
}

void IPlugBase::PrepareToProcess(double sampleRate, int maxBlockSize)
{
  ScopedLock lock(mPluginMutex);
  mSampleRate = sampleRate;
  mBlockSize = std::max(maxBlockSize, 0);
  // A size that cannot be had is tried again by the first block that needs it.
  ReserveChannelBuffers(mBlockSize);
  // Comes last, when the new rate and block size are in place, and still under the lock, so no
  // block runs between the change and the reset.
  ResetProcessing();
}

// Gives each record a buffer of at least the block's length, so the routine needs no null checks.
// The scratch buffers must have been reserved for this many frames beforehand.
void IPlugBase::ConnectChannels(std::vector<ChannelRecord>& records, double* const* buffers, int nBuffers, int frames,
                                bool silentScratch)
{
  for (size_t channel = 0; channel < records.size(); ++channel)
  {
    ChannelRecord& record = records[channel];
    // Channels beyond the host's count are treated like null buffers: with two records and one
    // host buffer, the second record uses scratch.
    double* hostBuffer = (buffers && static_cast<int>(channel) < nBuffers) ? buffers[channel] : nullptr;
    record.connected = hostBuffer != nullptr;
    if (hostBuffer)
    {
      record.data = hostBuffer;
    }
    else
    {
      record.data = record.scratch.data();
      // Scratch keeps samples of earlier blocks, so an unconnected input is cleared again for each
      // block. What lands in an unconnected output is not passed on, so it needs no clearing.
      if (silentScratch)
        std::fill_n(record.data, frames, 0.0);
    }
  }
}

void IPlugBase::RunConnectedBlock(int frames)
{
  for (size_t channel = 0; channel < mInputs.size(); ++channel)
    mInputPointers[channel] = mInputs[channel].data;
  for (size_t channel = 0; channel < mOutputs.size(); ++channel)
    mOutputPointers[channel] = mOutputs[channel].data;

  // Bypassed: the base's own pass-through, whatever the plug-in's routine does.
  if (mBypassed)
    IPlugBase::ProcessBlock(mInputPointers.data(), mOutputPointers.data(), frames);
  else
    ProcessBlock(mInputPointers.data(), mOutputPointers.data(), frames);
}

// A block longer than any before for which no memory could be had: the host
// gets silence rather than an exception in its audio callback.
template <typename Sample>
bool IPlugBase::ReserveBlockOrSilence(Sample* const* outputs, int nOutputs, int frames)
{
  if (ReserveChannelBuffers(frames))
    return true;
  // Writes just the buffers the host supplied, as scratch may be shorter than the block.
  for (int channel = 0; outputs && channel < nOutputs; ++channel)
    if (outputs[channel])
      std::fill_n(outputs[channel], frames, Sample(0));
  return false;
}

void IPlugBase::ProcessDoubleBuffers(double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int frames)
{
  // An empty block returns here without waiting for the lock.
  if (frames < 1)
    return;
  ScopedLock lock(mPluginMutex);
  ProcessDoubleBuffersLocked(inputs, nInputs, outputs, nOutputs, frames);
}

void IPlugBase::ProcessFloatBuffers(float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int frames)
{
  if (frames < 1)
    return;
  ScopedLock lock(mPluginMutex);
  ProcessFloatBuffersLocked(inputs, nInputs, outputs, nOutputs, frames);
}

// The caller holds mPluginMutex, as ProcessDoubleBuffers does; the records and pointer arrays are
// shared by all blocks.
void IPlugBase::ProcessDoubleBuffersLocked(double* const* inputs, int nInputs, double* const* outputs, int nOutputs,
                                           int frames)
{
  if (frames < 1)
    return;
  // Lives until the call returns, so the routine's arithmetic runs in this mode and the thread
  // gets its own mode back on every way out.
  ScopedFlushToZero flushToZero(mFlushToZero);
  if (!ReserveBlockOrSilence(outputs, nOutputs, frames))
    return;
  ConnectChannels(mInputs, inputs, nInputs, frames, true);
  ConnectChannels(mOutputs, outputs, nOutputs, frames, false);
  RunConnectedBlock(frames);
}

void IPlugBase::ProcessFloatBuffersLocked(float* const* inputs, int nInputs, float* const* outputs, int nOutputs,
                                          int frames)
{
  if (frames < 1)
    return;
  ScopedFlushToZero flushToZero(mFlushToZero);
  if (!ReserveBlockOrSilence(outputs, nOutputs, frames))
    return;
  // Each channel is the host's buffer or, where the host supplies none, a
  // float scratch buffer (silent for an input).
  for (size_t channel = 0; channel < mInputs.size(); ++channel)
  {
    // Unlike ConnectChannels, this leaves record.data alone: the float path works through
    // mFloatInputPointers and mFloatOutputPointers instead.
    ChannelRecord& record = mInputs[channel];
    float* source = (inputs && static_cast<int>(channel) < nInputs) ? inputs[channel] : nullptr;
    record.connected = source != nullptr;
    if (!source)
    {
      source = record.scratch32.data();
      std::fill_n(source, frames, 0.0f);
    }
    mFloatInputPointers[channel] = source;
  }
  for (size_t channel = 0; channel < mOutputs.size(); ++channel)
  {
    ChannelRecord& record = mOutputs[channel];
    float* destination = (outputs && static_cast<int>(channel) < nOutputs) ? outputs[channel] : nullptr;
    record.connected = destination != nullptr;
    mFloatOutputPointers[channel] = destination ? destination : record.scratch32.data();
  }

  // Bypassed: the inputs pass through, whatever the plug-in's routine does.
  if (mBypassed)
  {
    const size_t channels = std::min(mInputs.size(), mOutputs.size());
    for (size_t channel = 0; channel < channels; ++channel)
      if (mFloatInputPointers[channel] != mFloatOutputPointers[channel])
        std::memmove(mFloatOutputPointers[channel], mFloatInputPointers[channel], sizeof(float) * static_cast<size_t>(frames));
  }
  else
    ProcessFloatBlock(mFloatInputPointers.data(), mFloatOutputPointers.data(), frames);
}

// Runs the double routine on float buffers: widen the inputs into scratch, process, narrow the
// results. Every input is copied before the first output is written, so the host may pass the same
// buffer for both.
void IPlugBase::ProcessFloatBlock(float** inputs, float** outputs, int frames)
{
  for (size_t channel = 0; channel < mInputs.size(); ++channel)
  {
    mInputPointers[channel] = mInputs[channel].scratch.data();
    std::copy_n(inputs[channel], frames, mInputPointers[channel]);
  }
  for (size_t channel = 0; channel < mOutputs.size(); ++channel)
    mOutputPointers[channel] = mOutputs[channel].scratch.data();
  ProcessBlock(mInputPointers.data(), mOutputPointers.data(), frames);
  for (size_t channel = 0; channel < mOutputs.size(); ++channel)
  {
    const double* source = mOutputPointers[channel];
    float* destination = outputs[channel];
    for (int frame = 0; frame < frames; ++frame)
      destination[frame] = static_cast<float>(source[frame]);
  }
}

bool IPlugBase::SaveParamValues(ByteChunk& chunk)
{
  ScopedLock lock(mPluginMutex);
  try
  {
    // Appends 8 bytes per parameter, so 3 parameters take 24. When memory runs out, the values
    // already appended stay in the chunk.
    for (const PluginParameter& param : mParams)
      chunk.PutDouble(param.Value());
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  return true;
}

// Answers the position after the last value, or -1 when the data ends early. The parameter at
// which it ends is then set to 0 and those after it keep their values: with 3 parameters and 20
// bytes, two are read, the third becomes 0 and the answer is -1.
int IPlugBase::UnserializeParams(const ByteChunk& chunk, int startPos)
{
  ScopedLock lock(mPluginMutex);
  int position = startPos;
  bool shortData = false;
  for (PluginParameter& param : mParams)
  {
    double value = 0.0;
    const int next = chunk.GetDouble(value, position);
    if (next < 0)
    {
      param.SetValue(0.0);
      shortData = true;
      KitTrace("IPlugBase::UnserializeParams", "short data");
      break;
    }
    param.SetValue(value);
    position = next;
  }
  // A second pass, so that ParameterChanged finds the whole set restored even if it looks at other
  // parameters. It also runs after short data.
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
    ParameterChanged(paramIdx, true);
  return shortData ? -1 : position;
}

bool IPlugBase::CompareParamValues(const ByteChunk& chunk, int startPos)
{
  ScopedLock lock(mPluginMutex);
  int position = startPos;
  for (const PluginParameter& param : mParams)
  {
    double stored = 0.0;
    position = chunk.GetDouble(stored, position);
    if (position < 0)
      return false;
    // Compared as floats, so rounding to single precision does not count as a change: 0.5 and
    // 0.500001 match. Near 1000, where floats lie about 0.00006 apart, both must round to the same
    // float.
    const float difference = static_cast<float>(stored) - static_cast<float>(param.Value());
    // Negated so that a NaN, for which every comparison is false, counts as different.
    if (!(std::fabs(difference) < 1e-5f))
      return false;
  }
  return true;
}

// Measured by saving the current values, so it follows the parameter count. A failed save gives -1
// and a plug-in without parameters 0; RestoreParamBlock refuses both.
int IPlugBase::ParamBlockLength()
{
  ByteChunk block;
  return SaveParamValues(block) ? block.Size() : -1;
}

bool IPlugBase::RestoreParamBlock(const uint8_t* bytes, int length)
{
  // The calls below lock mPluginMutex again on this thread, so it has to be a mutex that allows
  // that.
  ScopedLock lock(mPluginMutex);
  const int blockLength = ParamBlockLength();
  // Checked before a parameter is touched. With 7 parameters the block is 56 bytes: 55 are
  // refused, while of 60 the last 4 are ignored.
  if (!bytes || blockLength < 1 || length < blockLength)
  {
    KitTrace("IPlugBase::RestoreParamBlock", "short state refused");
    return false;
  }
  ByteChunk block;
  block.PutBytes(bytes, blockLength);
  UnserializeParams(block, 0);
  ShowAllParametersInEditor();
  return true;
}

bool IPlugBase::IsPresetUsed(int index) const
{
  return index >= 0 && index < NPresets() && mPresets[static_cast<size_t>(index)].used;
}

const char* IPlugBase::PresetName(int index) const
{
  // Points into the preset's own string, so it holds until that name is assigned again.
  return IsPresetUsed(index) ? mPresets[static_cast<size_t>(index)].name.c_str() : "";
}

const ByteChunk* IPlugBase::PresetChunk(int index) const
{
  return IsPresetUsed(index) ? &mPresets[static_cast<size_t>(index)].chunk : nullptr;
}

// Stores the current values in up to count unused presets, in order, so repeated calls fill the
// bank from the front. With preset 0 used and a count of 2, presets 1 and 2 are filled.
void IPlugBase::CapturePresets(const char* name, int count)
{
  ScopedLock lock(mPluginMutex);
  for (Preset& preset : mPresets)
  {
    if (count <= 0)
      break;
    if (preset.used)
      continue;
    // Removes what an earlier failed save may have left. The preset is marked used only after a
    // complete save.
    preset.chunk.Clear();
    if (!SaveParamValues(preset.chunk))
      break;
    preset.used = true;
    preset.name = name ? name : "";
    --count;
  }
}

bool IPlugBase::RestorePreset(int index)
{
  ScopedLock lock(mPluginMutex);
  if (!IsPresetUsed(index))
    return false;
  UnserializeParams(mPresets[static_cast<size_t>(index)].chunk, 0);
  return true;
}

void IPlugBase::InstallEditorGraphics(IPlugEditor* editor)
{
  ScopedLock lock(mPluginMutex);
  // Takes ownership and destroys the editor held before; null just removes it.
  mEditor.reset(editor);
  if (!mEditor)
    return;
  ShowAllParametersInEditor();
  mEditor->PrepareDraw();
}

void IPlugBase::SetParameterFromGUI(int paramIdx, double normalizedValue)
{
  PluginParameter* param = ParamAt(paramIdx);
  if (!param)
    return;
  // Taken under the lock, so the host is told this edit's value even if another thread moves the
  // parameter right after.
  double reported = 0.0;
  {
    ScopedLock lock(mPluginMutex);
    param->SetNormalized(normalizedValue);
    reported = param->Normalized();  // as set: ParameterChanged may move it (a momentary switch)
    ParameterChanged(paramIdx, false);
  }
  // The host hears of the edit outside the lock: the audio thread never waits
  // on the host's handler, nor deadlocks against a lock that the handler takes.
  InformHostOfParamChange(paramIdx, reported);
}

// Applies a change that comes from the host, so it is not reported back to the host. Answers the
// normalized value shown, or -1 for an unknown index.
double IPlugBase::ApplyHostControlChange(int paramIdx, double value, bool normalized)
{
  ScopedLock lock(mPluginMutex);
  PluginParameter* param = ParamAt(paramIdx);
  if (!param)
    return -1.0;
  if (normalized)
    param->SetNormalized(value);
  else
    param->SetValue(value);
  // A normalized value is shown as the host sent it, held to 0 to 1, rather than read back: 1.2
  // shows as 1. A plain value or a NaN shows what the parameter now holds.
  const double shown =
    normalized && !std::isnan(value) ? (value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value)) : param->Normalized();
  // The editor is updated before ParameterChanged, which may move the parameter again.
  if (mEditor)
    mEditor->ShowParameterInEditor(paramIdx, shown, true);
  ParameterChanged(paramIdx, false);
  return shown;
}

void IPlugBase::ShowAllParametersInEditor()
{
  ScopedLock lock(mPluginMutex);
  if (!mEditor)
    return;
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
    mEditor->ShowParameterInEditor(paramIdx, mParams[static_cast<size_t>(paramIdx)].Normalized(), true);
}

// This and the two methods below pass edits on without taking mPluginMutex, and do nothing while
// no listener is set.
void IPlugBase::BeginInformHostOfParamChange(int paramIdx)
{
  if (mHostEditListener)
    mHostEditListener->BeginEdit(paramIdx);
}

void IPlugBase::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (mHostEditListener)
    mHostEditListener->PerformEdit(paramIdx, normalizedValue);
}

void IPlugBase::EndInformHostOfParamChange(int paramIdx)
{
  if (mHostEditListener)
    mHostEditListener->EndEdit(paramIdx);
}
