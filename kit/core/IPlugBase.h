#pragma once
// The plug-in base of the kit: parameters, presets, saved state, channel
// configurations, the host's rate, block size and tempo, the plug-in lock and
// the editor graphics. Format wrappers (and the test harness) drive a plug-in
// only through the operations under "Driving the plug-in"; the plug-in class
// overrides the first three virtual operations after the destructor.
//
// Threads, as each entry says: [main] is the host's main or user-interface
// thread, [audio] the host's audio thread, [any] either. Every entry that
// touches processing state takes PluginMutex, which is re-entrant.

#include <memory>
#include <string>
#include <vector>

#include "kit/core/ByteChunk.h"
#include "kit/core/IPlugEditor.h"
#include "kit/core/KitLock.h"
#include "kit/core/PluginParameter.h"

// The creation record that a format hands through to the base. It carries
// nothing in our deliverables; it exists so that every format constructs its
// plug-in the same way.
struct PluginCreationInfo
{
};

// Receives the begin, value and end of every edit that the plug-in reports to
// its host. The format wrappers forward these to their host; tests watch them.
class HostEditListener
{
public:
  virtual ~HostEditListener() = default;
  virtual void BeginEdit(int paramIdx) = 0;
  virtual void PerformEdit(int paramIdx, double normalizedValue) = 0;
  virtual void EndEdit(int paramIdx) = 0;
};

class IPlugBase
{
public:
  // The identity, in the order in which a plug-in class hands it over.
  // channelIOStr lists input-output pairs "%d-%d" separated by one space.
  IPlugBase(PluginCreationInfo creationInfo, int nParams, const char* channelIOStr, int nPresets,
            const char* effectName, const char* productName, const char* mfrName, int vendorVersion,
            int uniqueId, int mfrId, int latency, bool isMultiOutput, int sideChainChannels);
  virtual ~IPlugBase();

  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  // ---- The plug-in's own operations (overridden by the plug-in class) ----

  // [main] Set-up for HostSampleRate(), called by the kit before the first block
  // and at every processing set-up.
  virtual void ResetProcessing() {}
  // [any, under PluginMutex] A parameter's value has changed; the value is in
  // ParamAt(paramIdx). restoring is true only inside UnserializeParams.
  virtual void ParameterChanged(int /*paramIdx*/, bool /*restoring*/) {}
  // [audio, under PluginMutex] One block; every channel pointer addresses at
  // least frames doubles. Inputs may be the host's own buffers, which hosts
  // read again: only read them (an output may be the same buffer as its
  // input). The base passes the inputs through.
  virtual void ProcessBlock(double** inputs, double** outputs, int frames);
  // [audio, under PluginMutex] The same for a host's single-precision
  // buffers, connected as for ProcessBlock (a float scratch buffer stands in
  // for a channel the host does not supply). The base widens the inputs into
  // double buffers, runs ProcessBlock and rounds its outputs back; a plug-in
  // whose routine reads and writes floats itself, with the same results,
  // overrides this.
  virtual void ProcessFloatBlock(float** inputs, float** outputs, int frames);

  // ---- Identity ----
  const char* EffectName() const { return mEffectName.c_str(); }
  const char* ProductName() const { return mProductName.c_str(); }
  const char* MfrName() const { return mMfrName.c_str(); }
  int VendorVersion() const { return mVendorVersion; }
  int UniqueId() const { return mUniqueId; }
  int MfrId() const { return mMfrId; }
  int Latency() const { return mLatency; }
  bool IsMultiOutput() const { return mIsMultiOutput; }
  int SideChainChannels() const { return mSideChainChannels; }

  // ---- Parameters ----
  int NParams() const { return static_cast<int>(mParams.size()); }
  // The parameter with this index, or nullptr outside 0 .. NParams() - 1.
  PluginParameter* ParamAt(int paramIdx);
  const PluginParameter* ParamAt(int paramIdx) const;

  // ---- Channels ----
  // Whether a host layout matches one of the configurations; a negative count
  // matches any count.
  bool LegalIO(int nInputs, int nOutputs) const;
  int NInChannels() const { return static_cast<int>(mInputs.size()); }
  int NOutChannels() const { return static_cast<int>(mOutputs.size()); }
  // [audio] Whether the host supplies this channel in the current block.
  bool IsInputConnected(int channel) const;
  bool IsOutputConnected(int channel) const;

  // ---- Host facts ----
  double HostSampleRate() const { return mSampleRate; }
  int BlockSize() const { return mBlockSize; }
  // Beats per minute, finite and positive; 0 when the host tells none.
  double HostTempo() const { return mTempo; }
  // [audio] Set by a wrapper from the host's transport before a block. A
  // tempo that is not finite and positive (0, negative, infinite, NaN), or so
  // small that one beat is not finite, gives no beat, so it counts as none: 0.
  void SetHostTempo(double tempo);

  // ---- Driving the plug-in (wrappers and test harness) ----

  // [main] Stores the rate and the maximum block size, reserves the channel
  // buffers for blocks of that size and calls ResetProcessing.
  void PrepareToProcess(double sampleRate, int maxBlockSize);
  // [audio] One block of host buffers. Channels beyond nInputs / nOutputs, and
  // null pointers, are marked not connected and get scratch buffers (silent
  // for inputs); when bypassed, inputs are copied to outputs and ProcessBlock
  // does not run. Takes PluginMutex. Blocks with frames < 1 do nothing.
  // Allocates only for blocks longer than the announced maximum block size.
  // Arithmetic results below the normal range become zero for the duration
  // of the call (ScopedFlushToZero).
  void ProcessDoubleBuffers(double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int frames);
  // [audio] The same for single-precision buffers, converted to and from double.
  void ProcessFloatBuffers(float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int frames);
  bool IsBypassed() const { return mBypassed; }
  void SetBypassed(bool bypassed) { mBypassed = bypassed; }
  // [main] Whether the processing calls flush results below the normal range
  // to zero; on unless turned off (tests compare the arithmetic bit for bit
  // with it off).
  void SetFlushToZero(bool flush) { mFlushToZero = flush; }

  // ---- Saved state ----

  // [any] Appends every parameter's plain value as a little-endian 8-byte
  // double, in index order. False only when no memory could be had.
  bool SaveParamValues(ByteChunk& chunk);
  // [any] Reads the values back from startPos, clamped to their ranges; at the
  // first value for which fewer than 8 bytes remain, stores 0 clamped there and
  // stops. Then ParameterChanged(i, true) for every i. Answers the position
  // after the last value read, or -1 when the data was short.
  int UnserializeParams(const ByteChunk& chunk, int startPos);
  // [any] Whether a stored block equals the current values: each pair rounded
  // to float and subtracted in float differs by less than 1e-5.
  bool CompareParamValues(const ByteChunk& chunk, int startPos);
  // [any] The length of the parameter block that SaveParamValues writes, or
  // -1 when it cannot be made.
  int ParamBlockLength();
  // [main] A host's saved parameter block: restored through UnserializeParams
  // and shown in the editor. Fewer bytes than a whole block are no state of
  // ours: refused, nothing changes, false. Bytes beyond the block are not read.
  bool RestoreParamBlock(const uint8_t* bytes, int length);

  // ---- Presets ----
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  bool IsPresetUsed(int index) const;
  const char* PresetName(int index) const;
  const ByteChunk* PresetChunk(int index) const;
  // [main] Fills up to count free preset slots with the current values under name.
  void CapturePresets(const char* name, int count);
  // [any] Restores a used preset through UnserializeParams; false for any other index.
  bool RestorePreset(int index);

  // ---- Editor ----

  // [main, takes PluginMutex] Shows every parameter's value in the editor,
  // prepares its drawing and keeps it; it is deleted with the plug-in. The
  // wrappers open it in the host's window through Editor().
  void InstallEditorGraphics(IPlugEditor* editor);
  // [any] The installed editor, or nullptr.
  IPlugEditor* Editor() const { return mEditor.get(); }
  // [main] An edit from the editor: sets the value and calls
  // ParameterChanged(paramIdx, false) under PluginMutex, then tells the host
  // outside it.
  void SetParameterFromGUI(int paramIdx, double normalizedValue);
  // [any] A host's change of one parameter (plain, or normalised when
  // normalized is set): stored clamped, shown in the editor, then
  // ParameterChanged(paramIdx, false). Answers the normalised value shown:
  // a normalised value as given, clamped to 0..1, otherwise the stored
  // value's (a NaN stands for the default). -1 for no such parameter.
  double ApplyHostControlChange(int paramIdx, double value, bool normalized);
  // [any] Every parameter's current value shown in the editor, as after a restore.
  void ShowAllParametersInEditor();

  // ---- Host notification ----
  // [main] The edit gestures that the editor reports; the value goes to the
  // host in SetParameterFromGUI.
  virtual void BeginInformHostOfParamChange(int paramIdx);
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue);
  virtual void EndInformHostOfParamChange(int paramIdx);
  void SetHostEditListener(HostEditListener* listener) { mHostEditListener = listener; }

  // The plug-in's re-entrant lock.
  RecursiveLock& PluginMutex() { return mPluginMutex; }

protected:
  // [audio, caller holds PluginMutex] The two entries above for a wrapper
  // that holds the lock around its whole processing call, so that the call
  // takes it once.
  void ProcessDoubleBuffersLocked(double* const* inputs, int nInputs, double* const* outputs, int nOutputs,
                                  int frames);
  void ProcessFloatBuffersLocked(float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int frames);

private:
  // One input-output pair of the channel string.
  struct ChannelConfig
  {
    int inputs;
    int outputs;
  };
  struct ChannelRecord
  {
    bool connected = true;
    double* data = nullptr;
    std::vector<double> scratch;  // used when the host supplies no buffer, and for conversions
    std::vector<float> scratch32;  // used when the host supplies no single-precision buffer
  };
  struct Preset
  {
    bool used = false;
    std::string name;
    ByteChunk chunk;
  };

  void ParseChannelConfigs(const char* channelIOStr);
  bool ReserveChannelBuffers(int frames);
  template <typename Sample>
  bool ReserveBlockOrSilence(Sample* const* outputs, int nOutputs, int frames);
  // Points each record at its host buffer or at its scratch, which is
  // cleared when `silentScratch` (inputs; outputs are written in full).
  void ConnectChannels(std::vector<ChannelRecord>& records, double* const* buffers, int nBuffers, int frames,
                       bool silentScratch);
  void RunConnectedBlock(int frames);

  RecursiveLock mPluginMutex;
  std::string mEffectName;
  std::string mProductName;
  std::string mMfrName;
  int mVendorVersion;
  int mUniqueId;
  int mMfrId;
  int mLatency;
  bool mIsMultiOutput;
  int mSideChainChannels;

  std::vector<PluginParameter> mParams;
  std::vector<Preset> mPresets;
  std::vector<ChannelConfig> mChannelConfigs;
  std::vector<ChannelRecord> mInputs;
  std::vector<ChannelRecord> mOutputs;
  std::vector<double*> mInputPointers;
  std::vector<double*> mOutputPointers;
  std::vector<float*> mFloatInputPointers;
  std::vector<float*> mFloatOutputPointers;

  double mSampleRate = 44100.0;
  int mBlockSize = 0;
  size_t mReservedFrames = 0;  // every scratch buffer holds at least this many
  double mTempo = 0.0;
  bool mBypassed = false;
  bool mFlushToZero = true;

  std::unique_ptr<IPlugEditor> mEditor;
  HostEditListener* mHostEditListener = nullptr;
};
