#pragma once
// One instance of the built VST3 module, driven through the VST3 ABI as a
// host drives it: set up at a rate, a block size and a sample size, given
// its settings through a first process call, then fed blocks from its own
// input buffers. The benchmarks time Process.

#include <vector>

#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/vst3/Vst3HostHarness.h"

namespace bench
{
// The two settings the benchmarks compare.
enum class StripSettings
{
  kNeutral,   // the defaults
  kEveryStage,  // DC block, automatic gain armed, gain +3 dB, pan 30, width 150 %, clip, limit; tempo 120
};

const char* SettingsName(StripSettings settings);

class StripHost
{
public:
  StripHost(StripSettings settings, bool doubles, int frames, double sampleRate);
  ~StripHost();
  StripHost(const StripHost&) = delete;
  StripHost& operator=(const StripHost&) = delete;

  // One block of `frames` frames (at most the announced size) from the input buffers.
  void Process(int frames);
  void Process() { Process(mFrames); }

  // The input buffers, as doubles; call StoreInput after changing them.
  std::vector<double>& Left() { return mLeft; }
  std::vector<double>& Right() { return mRight; }
  void StoreInput();
  // Fills both input channels with white noise in [-0.5, 0.5) (the right one half
  // correlated with the left), drawn from the host's own generator.
  void FillNoise();
  int Frames() const { return mFrames; }
  double SampleRate() const { return mSampleRate; }

private:
  bool mDoubles;
  int mFrames;
  double mSampleRate;
  unsigned mNoiseState = 1;
  vst3_host::Instance mPlugin;
  std::vector<double> mLeft, mRight;
  std::vector<float> mInput32[2], mOutput32[2];
  std::vector<double> mInput64[2], mOutput64[2];
  float* mIn32[2];
  float* mOut32[2];
  double* mIn64[2];
  double* mOut64[2];
  Steinberg::Vst::AudioBusBuffers mInputBus = {};
  Steinberg::Vst::AudioBusBuffers mOutputBus = {};
  Steinberg::Vst::ProcessContext mContext = {};
  Steinberg::Vst::ProcessData mData;
};
}  // namespace bench
