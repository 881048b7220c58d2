// Reset, parameter changes and the audio routine of the channel strip.

#include <algorithm>
#include <cmath>

#include "kit/graphics/IGraphics.h"
#include "processor/Decibels.h"
#include "processor/MorvekLintora.h"
#include "processor/ChannelSelector.h"
#include "processor/Gain.h"
#include "processor/Pan.h"
#include "processor/SampleRate.h"
#include "processor/StripPass.h"
#include "processor/Width.h"

namespace
{
constexpr double kLimiterReleaseWithoutTempoMs = 500.0;
constexpr double kMeterReleaseMs = 1000.0;

// A switch is on at 0.5 and above; NaN counts as off.
bool IsOn(const PluginParameter* param)
{
  return param->Value() >= 0.5;
}

// The limiter release for a host tempo: one beat. Without a tempo (0, which
// the kit also reports for a tempo that gives no beat) the release of a host
// without tempo applies, as after a reset.
double LimiterReleaseMs(double tempo)
{
  return tempo > 0.0 ? 60000.0 / tempo : kLimiterReleaseWithoutTempoMs;
}
}

void MorvekLintora::ResetProcessing()
{
  ScopedLock lock(PluginMutex());
  mIntSampleRate = WholeHertzRate(HostSampleRate());
  mCachedTempo = 0.0;

  const double pole = DcBlockerPole(mIntSampleRate);
  for (DcBlocker& blocker : mDcBlocker)
    blocker.SetPole(pole);
  for (EnvelopeFollower& follower : mLimiterEnv)
    follower.EnvelopeCoefficient(0.0, kLimiterReleaseWithoutTempoMs, mIntSampleRate);
  for (AutoGainDetector& detector : mDetector)
    detector.Rearm(mIntSampleRate);

  // Blocks up to the announced size then run without allocating. When the
  // memory cannot be had here, the first block tries again.
  mBlockBuffers.Reserve(BlockSize());
}

void MorvekLintora::ParameterChanged(int paramIdx, bool restoring)
{
  ScopedLock lock(PluginMutex());
  CarryParameterChange(paramIdx, restoring);
}

void MorvekLintora::CarryParameterChange(int paramIdx, bool restoring)
{
  PluginParameter* param = ParamAt(paramIdx);
  if (!param || paramIdx >= kNumParams)
    return;  // not one of ours: nothing to carry

  const double value = param->Value();
  mSmoother[paramIdx].target = value;

  switch (paramIdx)
  {
  case kAutoGainMode:
    for (AutoGainDetector& detector : mDetector)
      detector.SetMode(value);
    break;
  case kAutoGainOn:
    // A momentary trigger: the value arms or disarms, the parameter itself
    // falls back to off without telling anyone, and both detectors start over.
    mAutoGainArmed = value >= 0.5;
    param->SetValue(0.0);
    for (AutoGainDetector& detector : mDetector)
      detector.Restart();
    break;
  case kAutoGainLevel:
    for (AutoGainDetector& detector : mDetector)
      detector.SetTarget(value);
    break;
  default:
    break;
  }

  // A restore while armed, of a "Gain Level" at 0 or at the bottom of its
  // range, keeps the switch on so that saved state remembers the armed gain.
  if (mAutoGainArmed && restoring)
  {
    const double gainLevel = ParamAt(kGainLevel)->Value();
    if (gainLevel == 0.0 || gainLevel == -60.0)
    {
      ParamAt(kAutoGainOn)->SetValue(1.0);
      if (IGraphics* graphics = EditorGraphics())
        graphics->ShowParameterInEditor(kAutoGainOn, 1.0, false);
    }
  }
}

void MorvekLintora::ApplyAutoGain(const BlockMeasure& measure, int frames)
{
  PluginParameter* gainParam = ParamAt(kGainLevel);
  // A gain of exactly 0, whoever set it, asks the detectors to learn anew.
  if (gainParam->Value() == 0.0)
    for (AutoGainDetector& detector : mDetector)
      detector.Restart();

  for (int channel = 0; channel < 2; ++channel)
    mDetector[channel].Learn(measure.peak[channel], measure.sumOfSquares[channel], frames);
  AutoGainDetector* const detectors[2] = {&mDetector[0], &mDetector[1]};
  DetectorGlide<DoublePair> glide(detectors);
  glide.Run(frames);
  glide.StoreInto(detectors);

  const double leftGain = mDetector[0].smoothedGain;
  const double rightGain = mDetector[1].smoothedGain;
  const double smallerGain = leftGain > rightGain ? rightGain : leftGain;
  const double level = mAutoGainDecibels(std::fabs(smallerGain));

  // The parameter stores the level clamped to its range (SetValue clamps);
  // the knob gets the unclamped level, which its own conversion clamps. The
  // host is not told: this is the processor's own value, not an edit.
  gainParam->SetValue(level);
  if (IGraphics* graphics = EditorGraphics())
    graphics->ShowParameterInEditor(kGainLevel, level, false);
  CarryParameterChange(kGainLevel, false);
}

void MorvekLintora::ProcessBlock(double** inputs, double** outputs, int frames)
{
  RunBlock(inputs, outputs, frames);
}

void MorvekLintora::ProcessFloatBlock(float** inputs, float** outputs, int frames)
{
  RunBlock(inputs, outputs, frames);
}

template <typename Sample>
void MorvekLintora::RunBlock(Sample* const* inputs, Sample* const* outputs, int frames)
{
  if (frames < 1)
    return;

  // The per-block buffers come first: a block that cannot have them (longer
  // than any before, and no memory) comes out silent and changes nothing.
  if (!mBlockBuffers.Reserve(frames))
  {
    std::fill_n(outputs[0], frames, Sample(0));
    std::fill_n(outputs[1], frames, Sample(0));
    return;
  }

  // A new block size re-times the smoothers from where they stand: hosts that
  // vary their blocks would otherwise keep gain, pan and width near their
  // starting values. After construction they start from 0.
  if (frames != mLastBlockSize)
  {
    const int blockRate = mIntSampleRate / frames;
    const double coefficient = SmootherCoefficient(blockRate);
    for (ParamSmoother& smoother : mSmoother)
      smoother.coefficient = coefficient;
    for (EnvelopeFollower& follower : mMeterEnv)
      follower.EnvelopeCoefficient(0.0, kMeterReleaseMs, blockRate);
    mLastBlockSize = frames;
  }

  const double tempo = HostTempo();
  if (!(tempo == mCachedTempo))
  {
    const double releaseMs = LimiterReleaseMs(tempo);
    for (EnvelopeFollower& follower : mLimiterEnv)
      follower.EnvelopeCoefficient(0.0, releaseMs, mIntSampleRate);
    mCachedTempo = tempo;
  }

  // The host's inputs are only ever read: hosts may read them again after
  // us. A mono track runs as a pair of equal channels from here on.
  FrontStages<Sample> front;
  front.source[0] = inputs[0];
  front.source[1] = IsInputConnected(1) ? inputs[1] : inputs[0];
  front.dcBlockers = IsOn(ParamAt(kDcBlock)) ? mDcBlocker : nullptr;
  front.mute = IsOn(ParamAt(kMute));
  front.channels = SelectChannels(ParamAt(kChannelSelector)->Value());
  front.reversed[0] = IsOn(ParamAt(kPhaseRevL));
  front.reversed[1] = IsOn(ParamAt(kPhaseRevR));
  for (int channel = 0; channel < 2; ++channel)
    front.polarity[channel] = PolarityFactor(front.reversed[channel]);

  // While armed, the automatic gain measures the whole block before the gain
  // stage may run: two passes, through the work buffers.
  double* left = mBlockBuffers.Left();
  double* right = mBlockBuffers.Right();
  if (mAutoGainArmed)
    ApplyAutoGain(RunFrontPass(front, left, right, frames), frames);

  BackStages<Sample> back;
  back.gain = mGainFactor(mSmoother[kGainLevel].Step());
  back.pan = mPanFactors(mSmoother[kPan].Step());
  back.width = mWidthFactors(mSmoother[kStereoWidth].Step());
  back.clip = IsOn(ParamAt(kClip));
  back.limiters = IsOn(ParamAt(kLimit)) ? mLimiterEnv : nullptr;
  back.output[0] = outputs[0];
  back.output[1] = outputs[1];

  FollowMeterLevels(mAutoGainArmed ? RunBackPass(back, left, right, frames) : RunStripPass(front, back, frames), frames);

  UpdateMeterDisplay(frames);
}
