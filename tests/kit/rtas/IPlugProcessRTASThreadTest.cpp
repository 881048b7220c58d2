// The RTAS process with the host's threads at once: the audio thread
// renders while the main thread moves host controls, toggles the bypass and
// reads and writes settings chunks, and the editor edits a parameter.
// ThreadSanitizer watches; every block must come out finite.

#include "kit/rtas/IPlugProcessRTAS.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "processor/MorvekLintora.h"
#include "rtas-standin/CEffectGroup.h"
#include "rtas-standin/PlugInEntries.h"
#include "tools/hosts/rtas-host/RtasHostModule.h"

TEST(IPlugProcessRTASThreads, RenderingGoesOnWhileTheHostAndTheEditorChangeSettings)
{
  ASSERT_EQ(WinPlugInOpen(), 0);
  {
    rtas_host::ProcessHandle process(rtas_host::TypeForChannels(*ModuleGroup(), 2)->NewProcess());
    ASSERT_EQ(process->Initialize(44100.0), rtas_host::kNoError);
    IPlugRTAS* plugin = static_cast<IPlugProcessRTAS*>(process.get())->Plugin();
    const rtas_host::HostChunk saved = rtas_host::ReadChunk(*process, 0x4D724C74);

    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
      std::vector<float> left(64), right(64), outLeft(64), outRight(64);
      float* inputs[2] = {left.data(), right.data()};
      float* outputs[2] = {outLeft.data(), outRight.data()};
      for (int block = 0; block < 3000 && !done.load(); ++block)
      {
        for (int frame = 0; frame < 64; ++frame)
        {
          left[frame] = static_cast<float>(0.5 * std::sin(0.05 * (block * 64 + frame)));
          right[frame] = -left[frame];
        }
        process->RenderBlock(inputs, outputs, 64);
        for (int frame = 0; frame < 64; ++frame)
          if (!std::isfinite(outLeft[frame]) || !std::isfinite(outRight[frame]))
            finite = false;
      }
    });

    const int32_t limit = rtas_host::kControlValueLimit;
    for (int round = 0; round < 200; ++round)
    {
      process->MoveControl(9, (round % 7 - 3) * (limit / 3));     // Gain Level
      process->MoveControl(8, round % 2 ? limit : -limit);        // Auto Gain On/Off
      process->MoveControl(1, round % 10 == 5 ? limit : -limit);  // Master Bypass
      plugin->SetParameterFromGUI(kPan, (round % 5) / 4.0);
      bool equal = false;
      process->CompareChunk(0x4D724C74, saved.Header(), &equal);
      process->SetChunk(0x4D724C74, saved.Header());
      rtas_host::ReadChunk(*process, 0x4D724C74);
    }
    done = true;
    audio.join();
    EXPECT_TRUE(finite.load());
  }
  WinPlugInClose();
}
