// The meter stage on the audio thread while the editor paints and the user
// clicks the readouts: under ThreadSanitizer nothing may race, and every
// text the editor copies or paints is one that the audio thread wrote whole.

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/core/KitLock.h"
#include "kit/graphics/HeadlessEditorPlatform.h"
#include "kit/graphics/IGraphics.h"
#include "processor/IKnobMultiControlText.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"

TEST(MetersThreads, TheEditorPaintsWholeTextsWhileTheAudioThreadWritesThem)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  plugin->RestorePreset(0);
  // 8000 Hz and 256 frames: the holds are released every 93 blocks.
  plugin->PrepareToProcess(8000.0, 256);
  plugin->SetParameterFromGUI(kAutoGainOn, 1.0);  // "Gain Level" and its knob move as well
  IGraphics* graphics = plugin->EditorGraphics();
  auto* platform = dynamic_cast<HeadlessEditorPlatform*>(graphics->Platform());
  ASSERT_NE(platform, nullptr);
  ASSERT_TRUE(graphics->OpenWindow(nullptr, nullptr));
  IReadOutControl* readouts[2] = {plugin->PeakReadout(), plugin->RmsReadout()};
  auto* gainKnob = dynamic_cast<IKnobMultiControlText*>(graphics->ControlAt(8));
  ASSERT_NE(gainKnob, nullptr);

  constexpr int kMinBlocks = 3000;
  constexpr int kMinTicks = 300;
  std::atomic<int> ticks{0};
  std::atomic<bool> audioDone{false};
  // Every text the readouts held after a block, as the audio thread left
  // them. Both channels carry the same signal, so each block writes at most
  // one new text per readout and this is every text ever written.
  std::set<std::string> written{""};
  std::thread audio([&] {
    std::vector<double> left(256), right(256), outLeft(256), outRight(256);
    for (int block = 0; block < kMinBlocks || ticks.load() < kMinTicks; ++block)
    {
      // At most ten blocks ahead of the editor's ticks, so that the editor
      // watches the whole climb of the gain however the threads are scheduled.
      while (block > 10 * ticks.load())
        std::this_thread::yield();
      // Levels that jump up and down, so that texts change in many blocks.
      const double level = 0.02 + 1.2 * static_cast<double>((block * 37) % 101) / 101.0;
      for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = level * ((i % 16) < 8 ? 1.0 : -0.6);
      double* inputs[2] = {left.data(), right.data()};
      double* outputs[2] = {outLeft.data(), outRight.data()};
      plugin->ProcessDoubleBuffers(inputs, 2, outputs, 2, 256);
      for (IReadOutControl* readout : readouts)
        written.insert(readout->ShownText());
    }
    audioDone.store(true);
  });

  std::set<std::string> seen;
  std::set<std::string> knobTexts;
  MouseModifiers press;
  press.left = true;
  int clicks = 0;
  while (!audioDone.load())
  {
    platform->FireTimer();
    for (IReadOutControl* readout : readouts)
    {
      seen.insert(readout->PaintedText());
      seen.insert(readout->ShownText());
    }
    knobTexts.insert(gainKnob->ValueText());
    const int tick = ticks.fetch_add(1) + 1;
    if (tick % 7 == 0)
    {
      const EditorRect rect = readouts[clicks % 2]->Rect();
      graphics->OnMouseDown(rect.left + 1, rect.top + 1, press);
      graphics->OnMouseUp(rect.left + 1, rect.top + 1, press);
      ++clicks;
    }
  }
  audio.join();
  platform->FireTimer();
  graphics->CloseWindow();

  for (const std::string& text : seen)
    EXPECT_TRUE(written.count(text)) << "the editor saw \"" << text << "\", which the audio thread never wrote";
  EXPECT_GT(written.size(), 3u);
  EXPECT_GT(clicks, 10);
  EXPECT_GT(knobTexts.size(), 1u);  // the automatic gain moved the knob's text
}

TEST(MetersThreads, PaintingNeedsNoLockThatTheAudioThreadHolds)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  plugin->RestorePreset(0);
  plugin->PrepareToProcess(44100.0, 64);
  std::vector<double> left(64, 0.5), right(64, 0.5), outLeft(64), outRight(64);
  double* inputs[2] = {left.data(), right.data()};
  double* outputs[2] = {outLeft.data(), outRight.data()};
  plugin->ProcessDoubleBuffers(inputs, 2, outputs, 2, 64);
  IGraphics* graphics = plugin->EditorGraphics();
  auto* platform = dynamic_cast<HeadlessEditorPlatform*>(graphics->Platform());
  ASSERT_NE(platform, nullptr);

  // While this thread holds the plug-in lock, as the wrappers do around a
  // block, the editor repaints the whole panel and a readout takes a press.
  std::atomic<bool> painted{false};
  std::thread editor;
  {
    ScopedLock lock(plugin->PluginMutex());
    editor = std::thread([&] {
      MouseModifiers press;
      press.left = true;
      graphics->MarkAllControlsDirty();
      platform->FireTimer();
      graphics->OnMouseDown(20, 470, press);
      graphics->OnMouseUp(20, 470, press);
      painted.store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!painted.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    EXPECT_TRUE(painted.load()) << "the editor waited on the plug-in lock";
  }
  editor.join();
  EXPECT_STREQ(plugin->PeakReadout()->PaintedText(), "-6.02");
  EXPECT_TRUE(plugin->PeakReadout()->mResetRequested.load());
}
