/*
 * Creates plug-in instances one at a time and brings each to its starting state.
 * CreatePluginInstance holds a process-wide lock, made on demand, for the whole constructor run.
 * The constructor clears the signal records, declares the parameters, lays out the editor,
 * captures the presets and then resets the meter holds and counters. The lock outlives the
 * instances and is deleted at module unload or by an explicit release.
 */
#include "processor/MorvekLintora.h"

#include <atomic>
#include <mutex>

#include "processor/MorvekLintoraIdentity.h"

void* PluginModuleHandle = nullptr;

namespace
{
// The process-wide lock that serialises instance creation. Made on first use,
// by double-checked locking behind a constant-initialised guard, so that two
// first creations at the same moment still make exactly one.
std::mutex gInstanceCreationGuard;
std::atomic<RecursiveLock*> gInstanceCreationLock{nullptr};

RecursiveLock& InstanceCreationLock()
{
  // Acquire pairs with the release store below: a thread that sees the pointer also sees the
  // finished lock behind it, and skips the guard.
  if (RecursiveLock* lock = gInstanceCreationLock.load(std::memory_order_acquire))
    return *lock;
  std::lock_guard<std::mutex> guard(gInstanceCreationGuard);
  // Looked at again under the guard, since another thread may have made the lock after the first
  // load. Relaxed order is enough here because the mutex already orders the two threads.
  RecursiveLock* lock = gInstanceCreationLock.load(std::memory_order_relaxed);
  if (!lock)
  {
    lock = new RecursiveLock;
    gInstanceCreationLock.store(lock, std::memory_order_release);
  }
  return *lock;
}

// Deletes the lock when the module unloads, if it was ever made.
struct InstanceCreationLockReleaser
{
  // The object is declared after the guard and the pointer, so it is destroyed before them and can
  // still use both.
  ~InstanceCreationLockReleaser() { ReleaseInstanceCreationLock(); }
} gInstanceCreationLockReleaser;
}

bool InstanceCreationLockExists()
{
  return gInstanceCreationLock.load(std::memory_order_acquire) != nullptr;
}

bool ReleaseInstanceCreationLock()
{
  std::lock_guard<std::mutex> guard(gInstanceCreationGuard);
  // The pointer is emptied in the same step that takes it, so a second call gets null, deletes
  // nothing and returns false. No thread may still be using the lock at this point; a later
  // creation makes a new one.
  RecursiveLock* lock = gInstanceCreationLock.exchange(nullptr, std::memory_order_acq_rel);
  delete lock;
  return lock != nullptr;
}

MorvekLintora* CreatePluginInstance()
{
  ScopedLock lock(InstanceCreationLock());
  return new MorvekLintora(PluginCreationInfo{});
}

MorvekLintora::MorvekLintora(PluginCreationInfo creationInfo)
  : IPlugFormatBase(creationInfo, kNumParams, kPluginChannelIO, kPluginPresetCount, kPluginEffectName,
                    kPluginProductName, kPluginMakerName, kPluginVendorVersion, kPluginProductCode,
                    kPluginManufacturerCode, kPluginLatency, kPluginIsMultiOutput, kPluginSideChainChannels)
{
  // Records first, before the parameters exist.
  for (DcBlocker& blocker : mDcBlocker)
    blocker = DcBlocker{};
  for (EnvelopeFollower& follower : mLimiterEnv)
    follower.ClearEnvelope();
  for (ParamSmoother& smoother : mSmoother)
    smoother = ParamSmoother{};
  for (AutoGainDetector& detector : mDetector)
  {
    detector.targetLevel = 0.0;
    detector.gain = 0.0;
    detector.loudestLevel = -60.0;
  }
  for (EnvelopeFollower& follower : mMeterEnv)
    follower.ClearEnvelope();

  // Parameters come before the editor, whose knobs must be bound to existing ones, and before the
  // presets are captured.
  DeclareParameters();
  LayoutEditor();
  CapturePresets("-", 1);

  // Counters and holds last, once the default preset exists.
  mLastBlockSize = 0;
  mCachedTempo = 0.0;
  for (int channel = 0; channel < 2; ++channel)
  {
    // -100 dB matches the meter stage's value for nothing measured, so the first level above it
    // raises hold and highest value and writes the readout text.
    mPeakHold[channel] = -100.0;
    mRmsHold[channel] = -100.0;
    mHighestPeak[channel] = -100.0;
    mHighestRms[channel] = -100.0;
  }
  mHoldBlockCount = 0;
  mAutoGainArmed = false;
}

MorvekLintora::~MorvekLintora() = default;

void MorvekLintora::DeclareParameters()
{
  ParamAt(kDcBlock)->DeclareSwitchParameter("DC Block", false);
  ParamAt(kMute)->DeclareSwitchParameter("Mute", false);

  PluginParameter* channelSelector = ParamAt(kChannelSelector);
  // The 4 is the number of choices, matching the texts for values 0 to 3 below.
  channelSelector->DeclareListParameter("Channel Selector", 0, 4);
  channelSelector->AddDisplayText(0, "LR");
  channelSelector->AddDisplayText(1, "L");
  channelSelector->AddDisplayText(2, "R");
  channelSelector->AddDisplayText(3, "RL");

  ParamAt(kPhaseRevL)->DeclareSwitchParameter("Phase Rev. L", false);
  ParamAt(kPhaseRevR)->DeclareSwitchParameter("Phase Rev. R", false);

  PluginParameter* autoGainMode = ParamAt(kAutoGainMode);
  autoGainMode->DeclareListParameter("Auto Gain Mode", 0, 2);
  autoGainMode->AddDisplayText(0, "Peak");
  autoGainMode->AddDisplayText(1, "RMS");

  ParamAt(kAutoGainOn)->DeclareSwitchParameter("Auto Gain On/Off", false);
  // The automatic gain writes this parameter too, from the audio thread.
  ParamAt(kGainLevel)->DeclareContinuousParameter("Gain Level", 0.0, -60.0, 60.0, 0.1, "dB", "", 1.0);
  ParamAt(kAutoGainLevel)->DeclareContinuousParameter("Auto Gain Level", -6.0, -60.0, 0.0, 1.0, "dB", "", 1.0);
  ParamAt(kPan)->DeclareContinuousParameter("Pan", 0.0, -100.0, 100.0, 1.0, "", "", 1.0);
  ParamAt(kStereoWidth)->DeclareContinuousParameter("Stereo Width", 100.0, 0.0, 200.0, 1.0, "%", "", 1.0);
  ParamAt(kClip)->DeclareSwitchParameter("Clip", false);
  ParamAt(kLimit)->DeclareSwitchParameter("Limit", false);
}
