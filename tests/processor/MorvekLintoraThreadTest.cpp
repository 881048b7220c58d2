// The editor, the host's main thread and the audio thread work on one object
// at once; everything they share goes through PluginMutex or atomic values.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "processor/MorvekLintora.h"

TEST(MorvekLintoraThreads, EditorHostAndAudioThreadsShareTheObject)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  plugin->RestorePreset(0);
  plugin->PrepareToProcess(44100.0, 256);
  plugin->SetParameterFromGUI(kAutoGainOn, 1.0);
  plugin->SetParameterFromGUI(kLimit, 1.0);

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::vector<double> left(256), right(256), outLeft(256), outRight(256);
    int counter = 0;
    while (!stop.load())
    {
      for (int i = 0; i < 256; ++i)
      {
        left[i] = ((counter + i) % 50) / 25.0 - 1.0;
        right[i] = -left[i];
      }
      double* in[2] = {left.data(), right.data()};
      double* out[2] = {outLeft.data(), outRight.data()};
      plugin->SetHostTempo(counter % 3 ? 120.0 : 90.0);
      plugin->ProcessDoubleBuffers(in, counter % 5 ? 2 : 1, out, 2, counter % 4 ? 256 : 100);
      ++counter;
      blocks.store(counter);
    }
  });

  double seen = 0.0;
  for (int step = 0; step < 300 || blocks.load() < 50; ++step)
  {
    plugin->SetParameterFromGUI(step % kNumParams, (step % 7) / 6.0);
    seen += plugin->ParamAt(kGainLevel)->Value();
    if (step % 50 == 0)
      plugin->PrepareToProcess(step % 100 ? 48000.0 : 44100.0, 256);
    if (step % 30 == 0)
      plugin->RestorePreset(0);
    if (step % 40 == 0)
      plugin->SetParameterFromGUI(kAutoGainOn, 1.0);
    if (step > 100000)
      break;
  }
  stop.store(true);
  audio.join();
  EXPECT_GE(blocks.load(), 50);
  EXPECT_TRUE(seen == seen);
}

TEST(MorvekLintoraThreads, TheAudioThreadNeverWaitsOnTheHostsEditHandler)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  plugin->RestorePreset(0);
  plugin->PrepareToProcess(44100.0, 64);

  // While the host handles an editor edit, its audio thread runs a block. If
  // the edit still held the plug-in's lock, the block would wait for the
  // handler, and the handler would give up waiting for it.
  struct WaitingHost : HostEditListener
  {
    MorvekLintora* plugin = nullptr;
    std::promise<void> blockDone;
    std::thread audio;
    bool blockRanDuringEdit = false;
    double valueSeenByAudio = 0.0;
    void BeginEdit(int) override {}
    void EndEdit(int) override {}
    void PerformEdit(int, double) override
    {
      std::future<void> finished = blockDone.get_future();
      audio = std::thread([this] {
        std::vector<double> left(64, 0.25), right(64, 0.25), outLeft(64), outRight(64);
        double* in[2] = {left.data(), right.data()};
        double* out[2] = {outLeft.data(), outRight.data()};
        plugin->ProcessDoubleBuffers(in, 2, out, 2, 64);
        valueSeenByAudio = plugin->ParamAt(kPan)->Value();
        blockDone.set_value();
      });
      blockRanDuringEdit = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
  } host;
  host.plugin = plugin.get();
  plugin->SetHostEditListener(&host);
  plugin->SetParameterFromGUI(kPan, 0.75);
  host.audio.join();
  plugin->SetHostEditListener(nullptr);
  EXPECT_TRUE(host.blockRanDuringEdit);
  EXPECT_EQ(host.valueSeenByAudio, 50.0);  // the value was set before the host heard of it
}
