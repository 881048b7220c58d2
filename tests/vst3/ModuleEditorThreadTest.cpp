// The module's editor opened and closed on the host's user-interface thread
// while its audio thread processes a signal and hands meter values to the
// editor: run under ThreadSanitizer, which tells any race; the window must
// show the moving meters.

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/X11TestDisplay.h"
#include "tests/vst3/Vst3EditorHost.h"

using namespace vst3_host;

namespace
{
constexpr int kFrames = 256;

IPluginFactory* Factory()
{
  static IPluginFactory* factory = LoadedModule::Get().NewFactoryReference();
  return factory;
}

// The left peak meter's column, from the top of its bar to the bottom, of
// a window that shows the whole panel; else empty. The panel's last row is
// sent last, and the host's window behind it is black.
std::vector<uint8_t> MeterColumn(const RasterBitmap& picture)
{
  std::vector<uint8_t> column;
  if (picture.Width() != 264 || picture.Height() != 513)
    return column;
  const uint8_t* corner = picture.PixelAt(263, 512);
  if (corner[0] == 0 && corner[1] == 0 && corner[2] == 0)
    return column;
  for (int y = 18; y < 442; ++y)
    column.insert(column.end(), picture.PixelAt(28, y), picture.PixelAt(28, y) + 3);
  return column;
}
}

TEST(ModuleEditorThreads, TheWindowClosesAndOpensWhileTheAudioThreadWritesMeters)
{
  X11TestDisplay display;
  MORVEK_NEED_DISPLAY(display);
  PollRunLoop loop;
  HostRunLoop runLoop(loop);
  HostFrame frame(&runLoop);
  Instance plugin(Factory());
  const X11TestDisplay::WindowId window = display.CreateHostWindow(0, 0, 264, 513);

  Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kFrames, 44100.0};
  ASSERT_EQ(plugin.processor->setupProcessing(setup), kResultOk);
  plugin.component->setActive(true);
  plugin.processor->setProcessing(true);

  // Opens the view and waits until its window shows what shown() wants;
  // answers whether it did.
  auto openUntil = [&](IPlugView* view, const std::function<bool(const RasterBitmap&)>& shown) {
    view->setFrame(&frame);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID), kResultOk);
    return loop.RunUntil([&] {
      const std::vector<X11TestDisplay::WindowId> children = display.Children(window);
      return children.size() == 1 && shown(display.Picture(children[0]));
    });
  };

  IPlugView* quietView = plugin.controller->createView(Vst::ViewType::kEditor);
  std::vector<uint8_t> quiet;
  ASSERT_TRUE(openUntil(quietView, [&](const RasterBitmap& picture) {
    quiet = MeterColumn(picture);
    return !quiet.empty();
  }));
  quietView->removed();
  quietView->release();

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> left(kFrames), right(kFrames);
    float* channels[2] = {left.data(), right.data()};
    Vst::AudioBusBuffers bus;
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    long frame = 0;
    while (!stop.load())
    {
      for (int index = 0; index < kFrames; ++index, ++frame)
        left[static_cast<size_t>(index)] = right[static_cast<size_t>(index)] =
          static_cast<float>(0.5 * std::sin(frame * 0.0627));
      Vst::ProcessData data;
      data.symbolicSampleSize = Vst::kSample32;
      data.numSamples = kFrames;
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &bus;
      data.outputs = &bus;
      plugin.processor->process(data);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });

  int moving = 0;
  for (int opening = 0; opening < 8; ++opening)
  {
    IPlugView* view = plugin.controller->createView(Vst::ViewType::kEditor);
    if (openUntil(view, [&](const RasterBitmap& picture) {
          const std::vector<uint8_t> column = MeterColumn(picture);
          return !column.empty() && column != quiet;
        }))
      ++moving;
    EXPECT_EQ(view->removed(), kResultOk);
    loop.RunFor(5);
    view->release();
  }
  stop.store(true);
  audio.join();
  plugin.processor->setProcessing(false);
  plugin.component->setActive(false);
  EXPECT_EQ(moving, 8);
  EXPECT_TRUE(display.Children(window).empty());
}
