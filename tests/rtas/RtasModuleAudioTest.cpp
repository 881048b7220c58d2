// The RTAS module's audio against the VST3 module's: both built modules
// loaded side by side, each driven through its own host interface with the
// same input, the same settings and the same block sizes, must give the
// same samples, block after block, mono and stereo. Settings reach the RTAS
// process through its chunk and host controls and the VST3 instance through
// its state and parameter changes; control moves use values that both
// formats carry exactly (a control's ends and middle).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/support/ParamBlock.h"
#include "tests/vst3/Vst3HostHarness.h"
#include "tools/hosts/rtas-host/RtasHostModule.h"

namespace
{
constexpr int32_t kProductCode = 0x4D724C74;
constexpr Steinberg::Vst::ParamID kVst3BypassId = 0x62706173;
constexpr double kSampleRate = 44100.0;

rtas_host::LoadedModule& RtasModule()
{
  static rtas_host::LoadedModule module(MORVEK_RTAS_MODULE_PATH);
  return module;
}

Steinberg::IPluginFactory* Vst3Factory()
{
  static Steinberg::IPluginFactory* factory = vst3_host::LoadedModule::Get().NewFactoryReference();
  return factory;
}

// Where a control move lands: both formats carry these exactly.
enum class Position
{
  kMinimum,
  kMiddle,
  kMaximum
};

// One RTAS process and one VST3 instance of the same layout, set up alike.
class FormatPair
{
public:
  FormatPair(int channels, int quantum) : mChannels(channels), mVst3(Vst3Factory())
  {
    RtasModule().Face().SetHostQuantum(quantum);
    EXPECT_EQ(RtasModule().Open(), rtas_host::kNoError);
    mRtas.reset(rtas_host::TypeForChannels(*RtasModule().Face().Group(), channels)->NewProcess());
    EXPECT_EQ(mRtas->Initialize(kSampleRate), rtas_host::kNoError);

    using namespace Steinberg::Vst;
    SpeakerArrangement arrangement = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    EXPECT_EQ(mVst3.processor->setBusArrangements(&arrangement, 1, &arrangement, 1), Steinberg::kResultTrue);
    ProcessSetup setup{kRealtime, kSample32, quantum, kSampleRate};
    EXPECT_EQ(mVst3.processor->setupProcessing(setup), Steinberg::kResultOk);
    mVst3.component->setActive(true);
    mVst3.processor->setProcessing(true);
  }
  ~FormatPair()
  {
    mVst3.processor->setProcessing(false);
    mVst3.component->setActive(false);
    mRtas.reset();
    RtasModule().Close();
  }

  // The same saved settings into both: a chunk and a state.
  void RestoreBoth(const ByteChunk& block)
  {
    rtas_host::HostChunk chunk = rtas_host::ReadChunk(*mRtas, kProductCode);
    ASSERT_EQ(block.Size(), 104);
    std::memcpy(chunk.Data(), block.Data(), 104);
    ASSERT_EQ(mRtas->SetChunk(kProductCode, chunk.Header()), rtas_host::kNoError);

    std::vector<uint8_t> state(block.Data(), block.Data() + block.Size());
    state.insert(state.end(), {0, 0, 0, 0});  // not bypassed
    vst3_host::ByteStream stream(state);
    ASSERT_EQ(mVst3.controller->setState(&stream), Steinberg::kResultOk);
  }

  // A switch or list moved to one of its whole numbers.
  void MoveDiscrete(int paramIdx, int32_t number, int32_t largest)
  {
    const int32_t control = paramIdx + 2;
    ASSERT_TRUE(mRtas->MoveControl(control, mRtas->ControlAt(control)->ControlValueFromDiscrete(number)));
    mChanges.Add(static_cast<Steinberg::Vst::ParamID>(paramIdx), static_cast<double>(number) / largest);
  }

  // A continuous control moved to an end or the middle.
  void MoveContinuous(int paramIdx, Position position)
  {
    const int32_t limit = rtas_host::kControlValueLimit;
    const int32_t controlValue = position == Position::kMinimum ? -limit : (position == Position::kMiddle ? 0 : limit);
    ASSERT_TRUE(mRtas->MoveControl(paramIdx + 2, controlValue));
    const double normalized = position == Position::kMinimum ? 0.0 : (position == Position::kMiddle ? 0.5 : 1.0);
    mChanges.Add(static_cast<Steinberg::Vst::ParamID>(paramIdx), normalized);
  }

  void Bypass(bool on)
  {
    const int32_t control = mRtas->MasterBypassControl();
    ASSERT_TRUE(mRtas->MoveControl(control, mRtas->ControlAt(control)->ControlValueFromDiscrete(on ? 1 : 0)));
    mChanges.Add(kVst3BypassId, on ? 1.0 : 0.0);
  }

  // One block of the generated signal through both; every sample must agree.
  void ExpectSameBlock(int frames)
  {
    std::vector<std::vector<float>> input(static_cast<size_t>(mChannels), std::vector<float>(static_cast<size_t>(frames)));
    for (int channel = 0; channel < mChannels; ++channel)
      for (int frame = 0; frame < frames; ++frame)
        input[static_cast<size_t>(channel)][static_cast<size_t>(frame)] =
          static_cast<float>(0.7 * std::sin(0.031 * (mPosition + frame) * (channel + 1)) + 0.04 * (channel - 0.5));
    mPosition += frames;

    const std::vector<std::vector<float>> rtas = RenderRtas(input, frames);
    const std::vector<std::vector<float>> vst3 = RenderVst3(input, frames);
    for (size_t channel = 0; channel < rtas.size(); ++channel)
      for (size_t frame = 0; frame < rtas[channel].size(); ++frame)
        ASSERT_EQ(rtas[channel][frame], vst3[channel][frame])
          << "block of " << frames << ", channel " << channel << ", frame " << frame;
    lastInput = input;
    lastOutput = rtas;
  }

  std::vector<std::vector<float>> lastInput;
  std::vector<std::vector<float>> lastOutput;

private:
  std::vector<std::vector<float>> RenderRtas(std::vector<std::vector<float>> input, int frames)
  {
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(static_cast<size_t>(frames), 9.0f));
    std::vector<float*> in, out;
    for (size_t channel = 0; channel < input.size(); ++channel)
    {
      in.push_back(input[channel].data());
      out.push_back(output[channel].data());
    }
    mRtas->RenderBlock(in.data(), out.data(), frames);
    return output;
  }

  std::vector<std::vector<float>> RenderVst3(std::vector<std::vector<float>> input, int frames)
  {
    using namespace Steinberg::Vst;
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(static_cast<size_t>(frames), 9.0f));
    std::vector<float*> in, out;
    for (size_t channel = 0; channel < input.size(); ++channel)
    {
      in.push_back(input[channel].data());
      out.push_back(output[channel].data());
    }
    AudioBusBuffers inputBus = {};
    AudioBusBuffers outputBus = {};
    inputBus.numChannels = mChannels;
    inputBus.channelBuffers32 = in.data();
    outputBus.numChannels = mChannels;
    outputBus.channelBuffers32 = out.data();
    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &mChanges;
    EXPECT_EQ(mVst3.processor->process(data), Steinberg::kResultOk);
    mChanges.Clear();
    return output;
  }

  int mChannels;
  rtas_host::ProcessHandle mRtas;
  vst3_host::Instance mVst3;
  vst3_host::ParamChanges mChanges;
  int64_t mPosition = 0;
};

class RtasAgainstVst3 : public testing::TestWithParam<int>
{
};
}

TEST_P(RtasAgainstVst3, TheSameSettingsAndBlocksGiveTheSameSamples)
{
  const int quantum = 64;
  FormatPair pair(GetParam(), quantum);
  // New instances at their defaults.
  for (int frames : {quantum, 1, 7, quantum, 100})
    pair.ExpectSameBlock(frames);

  pair.RestoreBoth(BlockOf({1, 0, 3, 1, 0, 0, 0, 6.5, -20, -40, 150, 0, 1}));
  for (int frames : {quantum, 1000, 13, quantum, quantum})
    pair.ExpectSameBlock(frames);
  EXPECT_NE(pair.lastOutput, pair.lastInput);

  // Automation, block by block.
  pair.MoveDiscrete(1, 1, 1);  // Mute
  pair.ExpectSameBlock(quantum);
  pair.MoveDiscrete(1, 0, 1);
  pair.MoveDiscrete(2, 1, 3);  // Channel Selector "L"
  pair.MoveDiscrete(11, 1, 1);  // Clip
  pair.MoveContinuous(7, Position::kMaximum);  // Gain Level +60 dB, clipped
  pair.ExpectSameBlock(quantum);
  pair.MoveContinuous(9, Position::kMinimum);  // Pan hard left
  pair.MoveContinuous(10, Position::kMiddle);  // Stereo Width 100 %
  for (int frames : {31, 33, quantum})
    pair.ExpectSameBlock(frames);

  // The automatic gain: armed by a press, gliding over many blocks, then released.
  pair.MoveContinuous(7, Position::kMiddle);
  pair.MoveDiscrete(5, 1, 1);  // Auto Gain Mode RMS
  pair.MoveContinuous(8, Position::kMiddle);  // Auto Gain Level -30 dB
  pair.MoveDiscrete(6, 1, 1);  // Auto Gain On/Off
  for (int block = 0; block < 40; ++block)
    pair.ExpectSameBlock(block % 5 == 4 ? 333 : quantum);
  pair.MoveDiscrete(6, 0, 1);
  pair.ExpectSameBlock(quantum);

  // "Master Bypass" against the VST3 "Bypass".
  pair.Bypass(true);
  pair.ExpectSameBlock(quantum);
  EXPECT_EQ(pair.lastOutput, pair.lastInput);
  pair.Bypass(false);
  pair.ExpectSameBlock(quantum);

  pair.RestoreBoth(BlockOf({0, 0, 2, 0, 1, 0, 0, -12, -6, 25, 0, 1, 0}));
  for (int frames : {quantum, 2048, 5, quantum})
    pair.ExpectSameBlock(frames);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RtasAgainstVst3, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 1 ? "Mono" : "Stereo"; });
