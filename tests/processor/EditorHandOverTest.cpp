// Values and dirty marks handed to the editor from another thread while the
// editor draws: run under ThreadSanitizer, they must not race.

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "kit/graphics/HeadlessEditorPlatform.h"
#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "processor/IReadOutControl.h"
#include "processor/MorvekLintora.h"

TEST(EditorHandOver, ValuesAndDirtyMarksFromTheAudioThreadMeetTheRedraw)
{
  std::unique_ptr<MorvekLintora> plugin(CreatePluginInstance());
  IGraphics* graphics = plugin->EditorGraphics();
  auto* platform = dynamic_cast<HeadlessEditorPlatform*>(graphics->Platform());
  ASSERT_NE(platform, nullptr);

  std::atomic<bool> done{false};
  // The lambda holds references to locals of the test, so the thread must be joined before they go
  // out of scope.
  std::thread audio([&] {
    for (int block = 0; block < 400; ++block)
    {
      // The level runs from 0 to 0.99 and starts again every 100 blocks. The gain follows it from
      // -60 dB up to 58.8 dB.
      const double level = (block % 100) / 100.0;
      plugin->ParamAt(kGainLevel)->SetValue(-60.0 + 120.0 * level);
      graphics->ShowParameterInEditor(kGainLevel, -60.0 + 120.0 * level, false);
      for (int meter = 0; meter < 4; ++meter)
      {
        graphics->ControlAt(plugin->MeterControlIdx(meter))->SetDisplayValue(level);
        graphics->ControlAt(plugin->HoldControlIdx(meter))->SetDisplayValue(level);
      }
      plugin->PeakReadout()->TakeResetRequest();
      graphics->MarkAllControlsDirty();
    }
    done.store(true);
  });
  MouseModifiers left;
  left.left = true;
  int ticks = 0;
  // At least three ticks run even when the other thread finishes first.
  while (!done.load() || ticks < 3)
  {
    platform->FireTimer();
    // The press raises the readout's reset request while the other thread is taking it, so both
    // ends of that hand-over meet.
    graphics->OnMouseDown(20, 470, left);  // a readout press
    graphics->OnMouseUp(20, 470, left);
    ++ticks;
  }
  audio.join();
  // After the join nothing else writes, so one more tick settles the display. The last block is
  // 399, and 399 % 100 / 100.0 = 0.99.
  platform->FireTimer();
  EXPECT_DOUBLE_EQ(graphics->ControlAt(plugin->MeterControlIdx(0))->Value(), 0.99);
}
