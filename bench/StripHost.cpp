/*
 * Creates one plug-in instance from a shared factory and runs it block by block. The constructor
 * announces rate and block size, activates the plug-in, points the bus structures at buffers the
 * object owns and sends the settings with a first block. After that, callers change mLeft and
 * mRight, StoreInput copies them to both sample widths, and Process hands over the same mData
 * again. The destructor stops processing before it deactivates.
 */
#include "bench/StripHost.h"

#include <stdexcept>

#include "processor/MorvekLintora.h"

namespace bench
{
using namespace Steinberg;

namespace
{
IPluginFactory* Factory()
{
  static IPluginFactory* factory = vst3_host::LoadedModule::Get().NewFactoryReference();
  return factory;
}

struct Setting
{
  Vst::ParamID id;
  // In the parameter's own units, such as 3 for the gain; the constructor has the controller
  // normalize it before sending.
  double plain;
};
constexpr Setting kEveryStageSettings[] = {{kDcBlock, 1},      {kGainLevel, 3}, {kPan, 30},
                                           {kStereoWidth, 150}, {kClip, 1},      {kLimit, 1},
                                           {kAutoGainOn, 1}};
}

const char* SettingsName(StripSettings settings)
{
  return settings == StripSettings::kNeutral ? "neutral" : "every-stage";
}

StripHost::StripHost(StripSettings settings, bool doubles, int frames, double sampleRate)
  : mDoubles(doubles), mFrames(frames), mSampleRate(sampleRate), mPlugin(Factory()),
    mLeft(static_cast<size_t>(frames)), mRight(mLeft.size())
{
  // VST3 takes the setup only while the component is inactive, so this comes before setActive.
  Vst::ProcessSetup setup{Vst::kRealtime, doubles ? Vst::kSample64 : Vst::kSample32, frames, sampleRate};
  if (mPlugin.processor->setupProcessing(setup) != kResultOk)
    throw std::runtime_error("setupProcessing failed");
  mPlugin.component->setActive(true);
  mPlugin.processor->setProcessing(true);

  for (int channel = 0; channel < 2; ++channel)
  {
    // Both widths are allocated whatever doubles says, because StoreInput writes both. The vectors
    // are not resized later, so the pointers taken below stay valid.
    mInput32[channel].assign(mLeft.size(), 0.0f);
    mOutput32[channel].assign(mLeft.size(), 0.0f);
    mInput64[channel].assign(mLeft.size(), 0.0);
    mOutput64[channel].assign(mLeft.size(), 0.0);
    mIn32[channel] = mInput32[channel].data();
    mOut32[channel] = mOutput32[channel].data();
    mIn64[channel] = mInput64[channel].data();
    mOut64[channel] = mOutput64[channel].data();
  }
  mInputBus.numChannels = 2;
  mOutputBus.numChannels = 2;
  if (doubles)
  {
    mInputBus.channelBuffers64 = mIn64;
    mOutputBus.channelBuffers64 = mOut64;
  }
  else
  {
    mInputBus.channelBuffers32 = mIn32;
    mOutputBus.channelBuffers32 = mOut32;
  }
  mContext.sampleRate = sampleRate;
  mContext.tempo = 120.0;
  // With no flag set, the tempo of 120 above is not announced as valid.
  mContext.state = settings == StripSettings::kEveryStage ? Vst::ProcessContext::kTempoValid : 0;
  mData.processMode = Vst::kRealtime;
  mData.symbolicSampleSize = doubles ? Vst::kSample64 : Vst::kSample32;
  mData.numInputs = 1;
  mData.numOutputs = 1;
  mData.inputs = &mInputBus;
  mData.outputs = &mOutputBus;
  mData.processContext = &mContext;

  FillNoise();
  // The settings arrive as a host sends them: parameter changes of the first block.
  vst3_host::ParamChanges changes;
  if (settings == StripSettings::kEveryStage)
    for (const Setting& setting : kEveryStageSettings)
      changes.Add(setting.id, mPlugin.controller->plainParamToNormalized(setting.id, setting.plain));
  mData.inputParameterChanges = &changes;
  Process(frames);
  // The changes live on the constructor's stack, so the pointer must go before they do; later
  // blocks then carry no changes.
  mData.inputParameterChanges = nullptr;
}

StripHost::~StripHost()
{
  mPlugin.processor->setProcessing(false);
  mPlugin.component->setActive(false);
}

void StripHost::StoreInput()
{
  for (size_t frame = 0; frame < mLeft.size(); ++frame)
  {
    mInput64[0][frame] = mLeft[frame];
    mInput64[1][frame] = mRight[frame];
    mInput32[0][frame] = static_cast<float>(mLeft[frame]);
    mInput32[1][frame] = static_cast<float>(mRight[frame]);
  }
}

void StripHost::FillNoise()
{
  // The state must not be 0, which xorshift maps to itself; it starts at 1. The first draw turns 1
  // into 270369, a sample of about -0.49994.
  auto next = [this] {
    // xorshift32: cheap and the same on every run.
    mNoiseState ^= mNoiseState << 13;
    mNoiseState ^= mNoiseState >> 17;
    mNoiseState ^= mNoiseState << 5;
    return static_cast<double>(mNoiseState) / 4294967296.0 - 0.5;
  };
  for (size_t frame = 0; frame < mLeft.size(); ++frame)
  {
    mLeft[frame] = next();
    mRight[frame] = 0.5 * mLeft[frame] + 0.5 * next();
  }
  StoreInput();
}

void StripHost::Process(int frames)
{
  mData.numSamples = frames;
  mPlugin.processor->process(mData);
}
}  // namespace bench
