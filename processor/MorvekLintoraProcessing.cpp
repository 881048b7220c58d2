// Reset, parameter changes and the audio routine of the channel strip.

#include <cmath>

#include "kit/graphics/IGraphics.h"
#include "processor/Decibels.h"
#include "processor/MorvekLintora.h"
#include "processor/Stages.h"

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

void MorvekLintora::ApplyAutoGain(const double* left, const double* right, int frames)
{
  PluginParameter* gainParam = ParamAt(kGainLevel);
  // A gain of exactly 0, whoever set it, asks the detectors to learn anew.
  if (gainParam->Value() == 0.0)
    for (AutoGainDetector& detector : mDetector)
      detector.Restart();

  ProcessDetectorPair(mDetector[0], mDetector[1], frames, left, right);
  const double leftGain = mDetector[0].smoothedGain;
  const double rightGain = mDetector[1].smoothedGain;
  const double smallerGain = leftGain > rightGain ? rightGain : leftGain;
  const double level = DecibelsOfLevel(std::fabs(smallerGain));

  // The parameter stores the level clamped to its range (SetValue clamps);
  // the knob gets the unclamped level, which its own conversion clamps. The
  // host is not told: this is the processor's own value, not an edit.
  gainParam->SetValue(level);
  if (IGraphics* graphics = EditorGraphics())
    graphics->ShowParameterInEditor(kGainLevel, level, false);
  ParameterChanged(kGainLevel, false);
}

void MorvekLintora::ProcessBlock(double** inputs, double** outputs, int frames)
{
  if (frames < 1)
    return;

  // The per-block buffers come first: a block that cannot have them (longer
  // than any before, and no memory) comes out silent and changes nothing.
  if (!mBlockBuffers.Reserve(frames))
  {
    ZeroStrided(1, frames, outputs[0], 0);
    ZeroStrided(1, frames, outputs[1], 0);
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
  const double* source[2] = {inputs[0], IsInputConnected(1) ? inputs[1] : inputs[0]};

  if (IsOn(ParamAt(kDcBlock)))
  {
    // The filtered inputs live in the mid and side buffers until the channel
    // selector has read them; the width stage refills both.
    double* filteredLeft = mBlockBuffers.Mid();
    double* filteredRight = mBlockBuffers.Side();
    ProcessDcBlockerPair(mDcBlocker[0], mDcBlocker[1], source[0], source[1], filteredLeft, filteredRight, frames);
    source[0] = filteredLeft;
    source[1] = filteredRight;
  }

  double* left = mBlockBuffers.Left();
  double* right = mBlockBuffers.Right();

  // Muted after the DC blockers, so that they keep following the input.
  if (IsOn(ParamAt(kMute)))
  {
    ZeroStrided(1, frames, left, 0);
    ZeroStrided(1, frames, right, 0);
  }
  else
  {
    const ChannelSources sources = SelectChannels(ParamAt(kChannelSelector)->Value());
    CopyStrided(1, frames, left, source[sources.left], 0, 0);
    CopyStrided(1, frames, right, source[sources.right], 0, 0);
  }

  if (IsOn(ParamAt(kPhaseRevL)))
    ScaleSamples(left, frames, -1.0);
  if (IsOn(ParamAt(kPhaseRevR)))
    ScaleSamples(right, frames, -1.0);

  if (mAutoGainArmed)
    ApplyAutoGain(left, right, frames);

  const double gain = GainOfDecibels(mSmoother[kGainLevel].Step());
  ScaleSamples(left, frames, gain);
  ScaleSamples(right, frames, gain);

  const PanFactors pan = PanFactorsFor(mSmoother[kPan].Step());
  if (pan.active)
  {
    ScaleSamples(left, frames, pan.left);
    ScaleSamples(right, frames, pan.right);
  }

  ApplyWidth(left, right, mBlockBuffers.Mid(), mBlockBuffers.Side(), frames, mSmoother[kStereoWidth].Step());

  if (IsOn(ParamAt(kClip)))
  {
    ClipSamples(left, frames);
    ClipSamples(right, frames);
  }

  if (IsOn(ParamAt(kLimit)))
  {
    ApplyLimiterPair(mLimiterEnv[0], mLimiterEnv[1], frames, left, right);
  }

  MeasureMeterLevels(left, right, frames);

  CopyStrided(1, frames, outputs[0], left, 0, 0);
  CopyStrided(1, frames, outputs[1], right, 0, 0);

  UpdateMeterDisplay(frames);
}
