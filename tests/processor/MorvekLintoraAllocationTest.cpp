// The audio routine allocates nothing for blocks up to the announced size,
// and a block whose buffers cannot be had changes nothing.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "processor/MorvekLintora.h"
#include "tests/support/AllocationHooks.h"

namespace
{
// Builds a plug-in that is already in the middle of its work: prepared for the given rate and
// block size, seven parameters moved and the tempo set. Two calls with the same arguments give
// plug-ins in equal states, which the failing and plain pair below depends on.
std::unique_ptr<MorvekLintora> BusyPlugin(double rate, int maxBlockSize)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  plugin->RestorePreset(0);
  plugin->PrepareToProcess(rate, maxBlockSize);
  const struct
  {
    int index;
    double value;
  } settings[] = {{kDcBlock, 1}, {kGainLevel, 3}, {kPan, 30}, {kStereoWidth, 150}, {kClip, 1}, {kLimit, 1}, {kAutoGainOn, 1}};
  for (const auto& setting : settings)
  {
    // The value is stored before it is announced, so ParameterChanged finds the new number in
    // place. The switch that arms the automatic gain comes last in the list, after the Gain Level
    // of 3.
    plugin->ParamAt(setting.index)->SetValue(setting.value);
    plugin->ParameterChanged(setting.index, false);
  }
  plugin->SetHostTempo(120.0);
  return plugin;
}

// Host buffers made before any counting starts.
struct HostBuffers
{
  // Members are built in the order of their declaration, so left must stay declared first: the
  // other seven vectors take their size from it.
  explicit HostBuffers(int frames)
    : left(static_cast<size_t>(frames)), right(left.size()), outLeft(left.size()), outRight(left.size()),
      floatLeft(left.size()), floatRight(left.size()), floatOutLeft(left.size()), floatOutRight(left.size())
  {
    for (size_t i = 0; i < left.size(); ++i)
    {
      // 37 and 101 share no factor, so 101 different samples pass before the pattern repeats. They
      // run from -0.3 to about 0.59, and the right channel from about -0.2 to 0.25.
      left[i] = 0.9 * static_cast<double>((i * 37) % 101) / 101.0 - 0.3;
      right[i] = -left[i] * 0.5 + 0.1;
      floatLeft[i] = static_cast<float>(left[i]);
      floatRight[i] = static_cast<float>(right[i]);
    }
  }
  // Two input pointers are always handed over; the count in inputs decides whether the second is
  // used. frames must not exceed the size given to the constructor.
  void RunDouble(MorvekLintora& plugin, int inputs, int frames)
  {
    double* in[2] = {left.data(), right.data()};
    double* out[2] = {outLeft.data(), outRight.data()};
    plugin.ProcessDoubleBuffers(in, inputs, out, 2, frames);
  }
  void RunFloat(MorvekLintora& plugin, int frames)
  {
    float* in[2] = {floatLeft.data(), floatRight.data()};
    float* out[2] = {floatOutLeft.data(), floatOutRight.data()};
    plugin.ProcessFloatBuffers(in, 2, out, 2, frames);
  }
  std::vector<double> left, right, outLeft, outRight;
  std::vector<float> floatLeft, floatRight, floatOutLeft, floatOutRight;
};
}

TEST(MorvekLintoraAllocation, BlocksUpToTheAnnouncedSizeAllocateNothing)
{
  auto plugin = BusyPlugin(44100.0, 512);
  HostBuffers host(512);
  long allocations = 0;
  {
    // Counting lives only inside this block. The total is copied out before the scope ends, so
    // allocations made by the checks themselves cannot enter it.
    allocation_hooks::CountingScope counting;
    for (const int frames : {512, 1, 77, 512, 256, 300, 512, 2})
    {
      host.RunDouble(*plugin, 2, frames);
      host.RunDouble(*plugin, 1, frames);
      host.RunFloat(*plugin, frames);
      // Host parameter changes arrive on the audio thread inside processing.
      plugin->ParamAt(kAutoGainMode)->SetValue(frames % 2);
      plugin->ParameterChanged(kAutoGainMode, false);
      // The minus binds before the remainder, and the result keeps the sign of the dividend: -512
      // % 60 is -32 and -300 % 60 is 0, so the target stays within -60 to 0 dB.
      plugin->ParamAt(kAutoGainLevel)->SetValue(-frames % 60);
      plugin->ParameterChanged(kAutoGainLevel, false);
      plugin->SetHostTempo(60.0 + frames);
    }
    allocations = counting.Count();
  }
  EXPECT_EQ(allocations, 0);
}

TEST(MorvekLintoraAllocation, ALongerBlockAllocatesOnlyWhenItFirstArrives)
{
  auto plugin = BusyPlugin(48000.0, 256);
  HostBuffers host(1024);
  // 1024 frames exceed the announced 256, so any growth must happen in this uncounted run. The
  // counted runs, at 1024 and 600 frames, then have to fit in what it left.
  host.RunDouble(*plugin, 2, 1024);
  long allocations = 0;
  {
    allocation_hooks::CountingScope counting;
    for (int block = 0; block < 20; ++block)
    {
      host.RunDouble(*plugin, 2, 1024);
      host.RunDouble(*plugin, 2, block % 2 ? 600 : 1024);
    }
    allocations = counting.Count();
  }
  EXPECT_EQ(allocations, 0);
}

TEST(MorvekLintoraAllocation, ABlockWhoseBuffersCannotBeHadIsSilentAndChangesNothing)
{
  auto failing = BusyPlugin(44100.0, 64);
  auto plain = BusyPlugin(44100.0, 64);
  HostBuffers host(2048);

  std::vector<double> left = host.left;
  std::vector<double> right = host.right;
  // The outputs start at 5.0, so the zeros expected later prove that silence was really written.
  std::vector<double> outLeft(2048, 5.0);
  std::vector<double> outRight(2048, 5.0);
  double* in[2] = {left.data(), right.data()};
  double* out[2] = {outLeft.data(), outRight.data()};
  // The failure is switched on around this one call only; the vectors of the test and of its
  // checks need memory too. 2048 frames against an announced 64 force the plug-in to ask for
  // buffers.
  allocation_hooks::FailAfter(0);
  failing->ProcessBlock(in, out, 2048);
  allocation_hooks::StopFailing();
  EXPECT_EQ(outLeft, std::vector<double>(2048, 0.0));
  EXPECT_EQ(outRight, std::vector<double>(2048, 0.0));
  EXPECT_EQ(left, host.left);

  std::vector<double> plainLeft = host.left;
  std::vector<double> plainRight = host.right;
  std::vector<double> plainOutLeft(2048);
  std::vector<double> plainOutRight(2048);
  double* plainIn[2] = {plainLeft.data(), plainRight.data()};
  double* plainOut[2] = {plainOutLeft.data(), plainOutRight.data()};
  // Both plug-ins now get the same block. Had the failed call moved a filter, a smoother or the
  // learned gain, the outputs or the Gain Level would differ.
  plain->ProcessBlock(plainIn, plainOut, 2048);
  failing->ProcessBlock(in, out, 2048);
  EXPECT_EQ(outLeft, plainOutLeft);
  EXPECT_EQ(outRight, plainOutRight);
  EXPECT_EQ(failing->ParamAt(kGainLevel)->Value(), plain->ParamAt(kGainLevel)->Value());
}
