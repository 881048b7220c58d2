#pragma once
// The channel-strip plug-in: one object is one instance of the effect in a
// host. The class overrides, after its destructor, exactly ResetProcessing,
// ParameterChanged and ProcessBlock; everything else is the format base's.

#include <cstdint>
#include <memory>

#include "kit/IPlugFormat.h"
#include "processor/AutoGainDetector.h"
#include "processor/BlockBuffers.h"
#include "processor/DcBlocker.h"
#include "processor/Decibels.h"
#include "processor/EnvelopeFollower.h"
#include "processor/ParamSmoother.h"
#include "processor/RememberedResult.h"
#include "processor/StripPass.h"

class IGraphics;
class IReadOutControl;

// The deliverable's own module handle, written once by the module entry before
// any plug-in object exists; the editor graphics find their images through it.
extern void* PluginModuleHandle;

// Parameter indices: positions in the parameter list, ids towards the hosts and
// positions in saved state. Fixed forever: saved projects refer to them.
enum EParams
{
  kDcBlock = 0,
  kMute,
  kChannelSelector,
  kPhaseRevL,
  kPhaseRevR,
  kAutoGainMode,
  kAutoGainOn,
  kGainLevel,
  kAutoGainLevel,
  kPan,
  kStereoWidth,
  kClip,
  kLimit,
  kNumParams
};

class MorvekLintora final : public IPlugFormatBase
{
public:
  // Only CreatePluginInstance constructs the object.
  explicit MorvekLintora(PluginCreationInfo creationInfo);
  ~MorvekLintora() override;

  // [main, takes PluginMutex] Set-up for the host's sample rate.
  void ResetProcessing() override;
  // [any, takes PluginMutex] Carries a parameter's new value into the processing state.
  void ParameterChanged(int paramIdx, bool restoring) override;
  // [audio, caller holds PluginMutex] The audio routine, on double buffers
  // and on a host's single-precision ones, with the same results.
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  void ProcessFloatBlock(float** inputs, float** outputs, int frames) override;

  // What the editor layout recorded: the control indices of the meter bars
  // and hold marks (0 peak left, 1 peak right, 2 RMS left, 3 RMS right) and
  // the two readouts, which the editor graphics own.
  int32_t MeterControlIdx(int meter) const { return meter >= 0 && meter < 4 ? mMeterControlIdx[meter] : -1; }
  int32_t HoldControlIdx(int meter) const { return meter >= 0 && meter < 4 ? mHoldControlIdx[meter] : -1; }
  IReadOutControl* PeakReadout() const { return mPeakReadout; }
  IReadOutControl* RmsReadout() const { return mRmsReadout; }
  // [any] The editor graphics that the layout built and installed in the
  // base, which owns them.
  IGraphics* EditorGraphics() const { return mEditorGraphics; }

private:
  void DeclareParameters();
  // Builds the editor and installs it in the base; the editor's own unit.
  void LayoutEditor();
  // Editor graphics of that size for the plug-in, on this build's platform,
  // finding their images through PluginModuleHandle; a frame rate of 0 or
  // less gives 25 frames per second.
  static std::unique_ptr<IGraphics> CreateEditorGraphics(MorvekLintora* plugin, int width, int height, int frameRate);

  // [under PluginMutex] What ParameterChanged does once it holds the lock;
  // the automatic gain, which runs under it, calls this directly.
  void CarryParameterChange(int paramIdx, bool restoring);

  // [audio] The audio routine for either sample type.
  template <typename Sample>
  void RunBlock(Sample* const* inputs, Sample* const* outputs, int frames);

  // [audio] Stages of ProcessBlock with state of their own.
  // The automatic gain: learns from the block's measure of both work buffers,
  // glides and writes "Gain Level".
  void ApplyAutoGain(const BlockMeasure& measure, int frames);
  // The meter stage, in two halves: the block's peaks and RMS into the meter
  // followers after the limit stage, and the hand-over to the editor after
  // the output write.
  void FollowMeterLevels(const BlockMeasure& measure, int frames);
  void UpdateMeterDisplay(int frames);

  // Processing state, in this order; the two groups of starting values are
  // set at the start and at the end of construction.
  int32_t mIntSampleRate = 0;
  int32_t mLastBlockSize = 0;
  double mCachedTempo = 0.0;
  DcBlocker mDcBlocker[2];
  EnvelopeFollower mLimiterEnv[2];
  ParamSmoother mSmoother[kNumParams];
  AutoGainDetector mDetector[2];
  EnvelopeFollower mMeterEnv[4];  // peak left, peak right, RMS left, RMS right
  int32_t mMeterControlIdx[4] = {-1, -1, -1, -1};
  int32_t mHoldControlIdx[4] = {-1, -1, -1, -1};  // peak left, peak right, RMS left, RMS right
  double mPeakHold[2];
  double mRmsHold[2];
  double mHighestPeak[2];
  double mHighestRms[2];
  int32_t mHoldBlockCount = 0;
  IReadOutControl* mPeakReadout = nullptr;
  IReadOutControl* mRmsReadout = nullptr;
  IGraphics* mEditorGraphics = nullptr;
  bool mAutoGainArmed = false;
  // Storage of the per-block buffers, reserved ahead of the audio thread.
  BlockBuffers mBlockBuffers;
  // The exponentials and logarithms of the last block, for values that did
  // not change: the gain factor, the automatic gain's level, the meters' levels.
  RememberedResult<GainOfDecibels> mGainFactor;
  RememberedResult<DecibelsOfLevel> mAutoGainDecibels;
  RememberedResult<DecibelsOfLevel> mMeterDecibels[4];
  // The factors of the last pan and width, whose divisions a position at
  // rest does not repeat.
  RememberedResult<PanFactorsFor> mPanFactors;
  RememberedResult<WidthFactorsFor> mWidthFactors;
};

// Creates and constructs one plug-in object under InstanceCreationLock. The
// caller owns the result. Allocation and construction failures pass on to the
// caller as exceptions; the lock is released on every way out.
// [any thread]
MorvekLintora* CreatePluginInstance();

// Whether InstanceCreationLock has been created in this process.
bool InstanceCreationLockExists();
// Deletes InstanceCreationLock when it exists and answers whether it did; the
// module's unloading runs it once. Not to be called while instances are created.
bool ReleaseInstanceCreationLock();
