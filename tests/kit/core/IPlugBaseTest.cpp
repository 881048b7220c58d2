/*
 * Drives the plug-in base through a minimal plug-in, an edit listener and an editor that write
 * what the base calls into text logs. Each test acts as the host or the editor, then compares the
 * logs, the stored values and the output buffers with what the base should have done. The level
 * parameter, -60 to 0 with default -6, supplies most of the worked numbers: -6 is 0.9 normalised
 * and -30 is 0.5. Most tests build their own plug-in, so logs start empty and values at their
 * defaults.
 */
#include "kit/core/IPlugBase.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ParamBlock.h"

#include "tests/support/AllocationHooks.h"

namespace
{
// A small plug-in on the bare base: three parameters, one preset, and a log
// of the base's calls into it.
class RecordingPlugin final : public IPlugBase
{
public:
  // The parameters are declared before the preset is captured, because the capture takes the
  // values they hold at that moment: 0, -6 and 1.
  RecordingPlugin()
    : IPlugBase(PluginCreationInfo{}, 3, "1-1 2-2", 1, "Test", "", "Maker", 0x00010000, 1, 2, 0, false, 0)
  {
    ParamAt(0)->DeclareSwitchParameter("Switch", false);
    ParamAt(1)->DeclareContinuousParameter("Level", -6.0, -60.0, 0.0, 1.0, "dB");
    ParamAt(2)->DeclareListParameter("List", 1, 3);
    CapturePresets("-", 1);
  }

  // std::to_string prints six decimals, which is why the expected texts read like "reset
  // 48000.500000".
  void ResetProcessing() override { log.push_back("reset " + std::to_string(HostSampleRate())); }
  void ParameterChanged(int paramIdx, bool restoring) override
  {
    log.push_back("changed " + std::to_string(paramIdx) + (restoring ? " restoring" : ""));
  }
  // Doubling shows that the processor ran, and adding the channel number tells the two outputs
  // apart. Both channels are used without a null test, so the base has to supply buffers for those
  // the host left out.
  void ProcessBlock(double** inputs, double** outputs, int frames) override
  {
    connected[0] = IsInputConnected(0);
    connected[1] = IsInputConnected(1);
    for (int channel = 0; channel < 2; ++channel)
      for (int frame = 0; frame < frames; ++frame)
        outputs[channel][frame] = inputs[channel][frame] * 2.0 + channel;
  }

  std::vector<std::string> log;
  // Stays false until ProcessBlock runs with a connected input, so tests also use it to show that
  // the processor was skipped.
  bool connected[2] = {false, false};
};

class EditLog final : public HostEditListener
{
public:
  void BeginEdit(int paramIdx) override { entries.push_back("begin " + std::to_string(paramIdx)); }
  void PerformEdit(int paramIdx, double value) override
  {
    entries.push_back("edit " + std::to_string(paramIdx) + " " + std::to_string(value));
  }
  void EndEdit(int paramIdx) override { entries.push_back("end " + std::to_string(paramIdx)); }
  std::vector<std::string> entries;
};

// An editor that is not the toolkit: what the base shows it and when it goes.
class RecordingEditor final : public IPlugEditor
{
public:
  // The log is held by reference and written to in the destructor, so it must outlive the plug-in
  // that deletes this editor.
  explicit RecordingEditor(std::vector<std::string>& log) : mLog(log) {}
  ~RecordingEditor() override { mLog.push_back("deleted"); }
  void ShowParameterInEditor(int paramIdx, double value, bool normalized) override
  {
    mLog.push_back("show " + std::to_string(paramIdx) + " " + std::to_string(value) + (normalized ? "" : " plain"));
  }
  void PrepareDraw() override { mLog.push_back("prepare"); }
  int Width() const override { return 10; }
  int Height() const override { return 20; }
  bool OpenWindow(void* /*parentWindow*/, EditorRunLoop* /*runLoop*/) override { return false; }
  void CloseWindow() override {}
  bool IsWindowOpen() const override { return false; }
  bool OnKeyDown(const EditorKey& /*key*/) override { return false; }
  bool OnKeyUp(const EditorKey& /*key*/) override { return false; }

private:
  std::vector<std::string>& mLog;
};

}

TEST(IPlugBase, LegalIOAcceptsOnlyTheDeclaredPairs)
{
  RecordingPlugin plugin;
  const struct
  {
    int inputs, outputs;
    bool legal;
  } cases[] = {{1, 1, true}, {2, 2, true}, {1, 2, false}, {2, 1, false}, {0, 0, false}, {-1, 2, true}, {3, -1, false}};
  // The counts are judged as pairs: 1 and 2 each occur in "1-1 2-2", yet 1-2 is refused. A count
  // of -1 matches anything, so -1 with 2 passes, while 3 with -1 fails because no pair has three
  // inputs.
  for (const auto& testCase : cases)
    EXPECT_EQ(plugin.LegalIO(testCase.inputs, testCase.outputs), testCase.legal) << testCase.inputs << "-" << testCase.outputs;
  EXPECT_EQ(plugin.NInChannels(), 2);
  EXPECT_EQ(plugin.NOutChannels(), 2);
}

TEST(IPlugBase, HostFactsStartAtTheirDefaults)
{
  RecordingPlugin plugin;
  EXPECT_EQ(plugin.HostSampleRate(), 44100.0);
  EXPECT_EQ(plugin.HostTempo(), 0.0);
  EXPECT_EQ(plugin.ParamAt(3), nullptr);
  EXPECT_EQ(plugin.ParamAt(-1), nullptr);
  plugin.PrepareToProcess(48000.5, 256);
  EXPECT_EQ(plugin.BlockSize(), 256);
  // A single entry shows that construction itself did not ask for a reset.
  ASSERT_EQ(plugin.log.size(), 1u);
  EXPECT_EQ(plugin.log[0], "reset 48000.500000");
}

TEST(IPlugBase, ATempoWithoutABeatCountsAsNone)
{
  RecordingPlugin plugin;
  const struct
  {
    double tempo;
    double stored;
  } cases[] = {{120.0, 120.0},
               {0.5, 0.5},
               {0.0, 0.0},
               {-30.0, 0.0},
               {std::numeric_limits<double>::infinity(), 0.0},
               {-std::numeric_limits<double>::infinity(), 0.0},
               {std::nan(""), 0.0}};
  for (const auto& testCase : cases)
  {
    // A valid tempo goes in first, so a stored 0 proves that the bad one replaced it and was not
    // just ignored.
    plugin.SetHostTempo(90.0);
    plugin.SetHostTempo(testCase.tempo);
    EXPECT_EQ(plugin.HostTempo(), testCase.stored) << testCase.tempo;
  }
}

TEST(IPlugBase, UnserializeParamsReadsClampsAndReportsTheEnd)
{
  RecordingPlugin plugin;
  const ByteChunk block = BlockOf({1.0, 5.0, 2.0});  // 5 dB is above the range
  // The return value is the position after the last value read: three doubles, 24 bytes.
  EXPECT_EQ(plugin.UnserializeParams(block, 0), 24);
  EXPECT_EQ(plugin.ParamAt(0)->Value(), 1.0);
  EXPECT_EQ(plugin.ParamAt(1)->Value(), 0.0);
  EXPECT_EQ(plugin.ParamAt(2)->Value(), 2.0);
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"changed 0 restoring", "changed 1 restoring", "changed 2 restoring"}));
}

TEST(IPlugBase, ShortDataSetsZeroClampedAtTheGapAndStillReportsEveryParameter)
{
  RecordingPlugin plugin;
  // Set away from its default of 1, so that an untouched value can be told from one reset to the
  // default.
  plugin.ParamAt(2)->SetValue(2.0);
  ByteChunk block = BlockOf({1.0});
  block.PutInt32(0);  // four bytes: not a whole value
  // Twelve bytes hold one whole value. The second read fails and stores 0 in place of the default
  // -6, the third is not attempted, yet all three changes are reported.
  EXPECT_EQ(plugin.UnserializeParams(block, 0), -1);
  EXPECT_EQ(plugin.ParamAt(0)->Value(), 1.0);
  EXPECT_EQ(plugin.ParamAt(1)->Value(), 0.0);  // 0 is inside [-60, 0]
  EXPECT_EQ(plugin.ParamAt(2)->Value(), 2.0);         // not reached: unchanged
  EXPECT_EQ(plugin.log.size(), 3u);

  RecordingPlugin empty;
  EXPECT_EQ(empty.UnserializeParams(ByteChunk{}, 0), -1);
  EXPECT_EQ(empty.ParamAt(0)->Value(), 0.0);
  EXPECT_EQ(empty.UnserializeParams(block, 400), -1);
}

TEST(IPlugBase, UnserializeParamsStartsAtTheGivenPosition)
{
  RecordingPlugin plugin;
  ByteChunk chunk;
  chunk.PutInt32(99);
  chunk.PutBytes(BlockOf({0.0, -12.0, 0.0}).Data(), 24);
  // Reading starts after the four-byte number, so the end is 4 + 24 = 28.
  EXPECT_EQ(plugin.UnserializeParams(chunk, 4), 28);
  EXPECT_EQ(plugin.ParamAt(1)->Value(), -12.0);
}

TEST(IPlugBase, SaveAndCompareParamValues)
{
  RecordingPlugin plugin;
  ByteChunk saved;
  ASSERT_TRUE(plugin.SaveParamValues(saved));
  EXPECT_EQ(saved, BlockOf({0.0, -6.0, 1.0}));
  EXPECT_TRUE(plugin.CompareParamValues(saved, 0));
  // A difference of a millionth counts as equal and one of a ten-thousandth does not. A block that
  // ends early or holds a NaN never compares equal.
  EXPECT_TRUE(plugin.CompareParamValues(BlockOf({0.0, -6.000001, 1.0}), 0));
  EXPECT_FALSE(plugin.CompareParamValues(BlockOf({0.0, -6.0001, 1.0}), 0));
  EXPECT_FALSE(plugin.CompareParamValues(BlockOf({0.0, -6.0}), 0));
  EXPECT_FALSE(plugin.CompareParamValues(BlockOf({0.0, std::nan(""), 1.0}), 0));

  // The difference is taken in float: 1.02e-5 apart in double, one float step (9.5e-6) apart near 20.
  plugin.ParamAt(1)->SetValue(-20.0);
  EXPECT_TRUE(plugin.CompareParamValues(BlockOf({0.0, -20.0000102, 1.0}), 0));
}

TEST(IPlugBase, PresetsHoldTheCapturedValues)
{
  RecordingPlugin plugin;
  EXPECT_EQ(plugin.NPresets(), 1);
  EXPECT_STREQ(plugin.PresetName(0), "-");
  ASSERT_NE(plugin.PresetChunk(0), nullptr);
  EXPECT_EQ(*plugin.PresetChunk(0), BlockOf({0.0, -6.0, 1.0}));
  // Changing the value after the capture shows that the preset keeps its own copy, which the
  // restore then brings back.
  plugin.ParamAt(1)->SetValue(-30.0);
  EXPECT_TRUE(plugin.RestorePreset(0));
  EXPECT_EQ(plugin.ParamAt(1)->Value(), -6.0);
  EXPECT_FALSE(plugin.RestorePreset(1));
  EXPECT_FALSE(plugin.RestorePreset(-1));
  plugin.CapturePresets("again", 1);  // no free slot left
  EXPECT_STREQ(plugin.PresetName(0), "-");
}

TEST(IPlugBase, EditorEditsReachThePluginThenTheHost)
{
  RecordingPlugin plugin;
  EditLog edits;
  plugin.SetHostEditListener(&edits);
  // Half of the range from -60 to 0 is -30. The plug-in stores that plain value, while the host is
  // told the normalised 0.5.
  plugin.SetParameterFromGUI(1, 0.5);
  EXPECT_EQ(plugin.ParamAt(1)->Value(), -30.0);
  EXPECT_EQ(edits.entries, (std::vector<std::string>{"edit 1 0.500000"}));
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"changed 1"}));
  plugin.SetParameterFromGUI(7, 0.5);  // no such parameter: nothing happens
  EXPECT_EQ(edits.entries.size(), 1u);
}

TEST(IPlugBase, AHostsChangeIsStoredClampedThenReported)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    int paramIdx;
    double value;
    bool normalized;
    // What the parameter holds afterwards, and the normalised value the call returns. For -24 that
    // is (-24 + 60) / 60 = 0.6; a NaN gives the default, -6 and 0.9. The list stores 0.4 * 2 = 0.8
    // rounded to 1 but still returns 0.4.
    double stored, shown;
  } cases[] = {
    {1, 0.5, true, -30.0, 0.5},   {1, -24.0, false, -24.0, 0.6}, {1, 7.0, true, 0.0, 1.0},
    {1, 12.0, false, 0.0, 1.0},   {1, nan, true, -6.0, 0.9},     {1, nan, false, -6.0, 0.9},
    {2, 0.4, true, 1.0, 0.4},     {2, 5.0, false, 2.0, 1.0},  // a normalised whole value rounds to its step
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.value);
    RecordingPlugin plugin;
    EXPECT_DOUBLE_EQ(plugin.ApplyHostControlChange(testCase.paramIdx, testCase.value, testCase.normalized), testCase.shown);
    EXPECT_DOUBLE_EQ(plugin.ParamAt(testCase.paramIdx)->Value(), testCase.stored);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"changed " + std::to_string(testCase.paramIdx)}));
  }
  RecordingPlugin plugin;
  // An index without a parameter returns -1, which no normalised value can be, and reports no
  // change.
  EXPECT_EQ(plugin.ApplyHostControlChange(3, 0.5, true), -1.0);
  EXPECT_TRUE(plugin.log.empty());
}

TEST(IPlugBase, AWholeSavedBlockIsRestoredAndAShortOneRefused)
{
  RecordingPlugin plugin;
  EXPECT_EQ(plugin.ParamBlockLength(), 24);
  const ByteChunk block = BlockOf({1.0, -12.0, 2.0, 99.0});
  // 23 is one byte short of the three values. Unlike UnserializeParams, which applies what it can,
  // this call must refuse before any parameter changes, hence the empty log.
  for (int length : {0, 8, 23})
  {
    EXPECT_FALSE(plugin.RestoreParamBlock(block.Data(), length)) << length;
    EXPECT_FALSE(plugin.RestoreParamBlock(nullptr, 24));
    EXPECT_TRUE(plugin.log.empty()) << length;
  }
  // The block holds four values, 32 bytes; the surplus 99 is ignored.
  ASSERT_TRUE(plugin.RestoreParamBlock(block.Data(), block.Size()));
  ByteChunk saved;
  plugin.SaveParamValues(saved);
  EXPECT_EQ(saved, BlockOf({1.0, -12.0, 2.0}));
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"changed 0 restoring", "changed 1 restoring", "changed 2 restoring"}));
}

TEST(IPlugBase, AnInstalledEditorShowsEveryValueFirstAndGoesWithThePlugin)
{
  std::vector<std::string> log;
  {
    RecordingPlugin plugin;
    // The plug-in takes ownership of the editor, so the test does not delete it.
    plugin.InstallEditorGraphics(new RecordingEditor(log));
    EXPECT_NE(plugin.Editor(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"show 0 0.000000", "show 1 0.900000", "show 2 0.500000", "prepare"}));
    // Cleared so that only what happens during the plug-in's destruction is left to compare.
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"deleted"}));
}

TEST(IPlugBase, UnsuppliedChannelsAreMarkedAndGetScratchBuffers)
{
  RecordingPlugin plugin;
  plugin.PrepareToProcess(44100.0, 4);
  double in0[4] = {1, 2, 3, 4};
  double out0[4] = {};
  double* inputs[] = {in0};
  double* outputs[] = {out0};
  // Only one channel each way is supplied, though the processor uses two; the second pair works on
  // the base's own buffers. The last sample is 4 * 2 + 0 = 8.
  plugin.ProcessDoubleBuffers(inputs, 1, outputs, 1, 4);
  EXPECT_TRUE(plugin.connected[0]);
  EXPECT_FALSE(plugin.connected[1]);
  EXPECT_FALSE(plugin.IsOutputConnected(1));
  EXPECT_EQ(out0[3], 8.0);

  // Longer blocks than announced still work (the buffers grow).
  std::vector<double> longIn(64, 0.5), longOut(64, 0.0);
  // A null pointer within the given count is treated like a channel that was not supplied.
  double* longInputs[] = {longIn.data(), nullptr};
  double* longOutputs[] = {longOut.data(), nullptr};
  plugin.ProcessDoubleBuffers(longInputs, 2, longOutputs, 2, 64);
  EXPECT_EQ(longOut[63], 1.0);
}

TEST(IPlugBase, BypassCopiesInputsAndSkipsTheProcessor)
{
  RecordingPlugin plugin;
  plugin.PrepareToProcess(44100.0, 2);
  plugin.SetBypassed(true);
  double left[2] = {0.25, -0.5}, right[2] = {1.0, 2.0};
  // The outputs start at 9, so a channel that bypass failed to write would show.
  double outLeft[2] = {9, 9}, outRight[2] = {9, 9};
  double* inputs[] = {left, right};
  double* outputs[] = {outLeft, outRight};
  plugin.ProcessDoubleBuffers(inputs, 2, outputs, 2, 2);
  EXPECT_EQ(outLeft[1], -0.5);
  EXPECT_EQ(outRight[1], 2.0);

  // Single precision passes through as it came, a channel the host does not
  // supply as silence.
  float left32[2] = {0.25f, -0.5f};
  float outLeft32[2] = {9, 9}, outRight32[2] = {9, 9};
  float* inputs32[] = {left32};
  float* outputs32[] = {outLeft32, outRight32};
  plugin.ProcessFloatBuffers(inputs32, 1, outputs32, 2, 2);
  EXPECT_EQ(outLeft32[1], -0.5f);
  EXPECT_EQ(outRight32[0], 0.0f);
  EXPECT_FALSE(plugin.connected[0]);  // ProcessBlock never ran
}

TEST(IPlugBase, FloatBuffersAreConvertedBothWays)
{
  RecordingPlugin plugin;
  plugin.PrepareToProcess(44100.0, 3);
  // These samples and their results are exact in both float and double, so the comparisons need no
  // tolerance: 0.125 * 2 + 1 = 1.25.
  float left[3] = {0.5f, -0.25f, 1.0f}, right[3] = {0.0f, 0.0f, 0.125f};
  float outLeft[3] = {}, outRight[3] = {};
  float* inputs[] = {left, right};
  float* outputs[] = {outLeft, outRight};
  plugin.ProcessFloatBuffers(inputs, 2, outputs, 2, 3);
  EXPECT_EQ(outLeft[0], 1.0f);
  EXPECT_EQ(outLeft[1], -0.5f);
  EXPECT_EQ(outRight[2], 1.25f);
  EXPECT_TRUE(plugin.connected[1]);
}

TEST(IPlugBase, AProcessingCallFlushesResultsBelowTheNormalRangeAndRestoresTheMode)
{
#if !defined(__SSE2__)
  GTEST_SKIP() << "the flush is x86's";
#endif
  // The recording plug-in doubles each input: a quarter of the smallest
  // normal double doubles to a result below the normal range, three
  // quarters (an operand below it, taken at its value) to one within it.
  constexpr double kSmallest = std::numeric_limits<double>::min();
  for (const bool flush : {true, false})
  {
    RecordingPlugin plugin;
    plugin.SetFlushToZero(flush);
    plugin.PrepareToProcess(44100.0, 2);
    // The second sample tells flushing results from flushing operands. It is itself below the
    // normal range, so if operands were zeroed too it would come out as 0, not 1.5 times the
    // smallest normal.
    double left[2] = {kSmallest / 4, kSmallest * 0.75}, right[2] = {};
    double outLeft[2] = {}, outRight[2] = {};
    double* inputs[] = {left, right};
    double* outputs[] = {outLeft, outRight};
    plugin.ProcessDoubleBuffers(inputs, 2, outputs, 2, 2);
    EXPECT_EQ(outLeft[0], flush ? 0.0 : kSmallest / 2) << flush;
    EXPECT_EQ(outLeft[1], kSmallest * 1.5) << flush;

    // Volatile makes the division happen at run time, in the thread's current mode. If flushing
    // were still on, it would give 0.
    volatile double smallest = kSmallest;
    EXPECT_EQ(smallest / 4, kSmallest / 4) << "the thread's own arithmetic after the call";
  }
}

TEST(IPlugBase, BlocksWithoutFramesDoNothing)
{
  RecordingPlugin plugin;
  double out[1] = {7.0};
  // Both outputs point at the same single sample, so a write through either one would change the
  // 7.
  double* outputs[] = {out, out};
  plugin.ProcessDoubleBuffers(nullptr, 0, outputs, 2, 0);
  plugin.ProcessDoubleBuffers(nullptr, 0, outputs, 2, -5);
  EXPECT_EQ(out[0], 7.0);
}

TEST(IPlugBase, ABlockWhoseBuffersCannotBeHadComesOutSilent)
{
  RecordingPlugin plugin;
  plugin.PrepareToProcess(44100.0, 2);
  std::vector<double> left(16, 0.5), outLeft(16, 9.0), outRight(16, 9.0);
  double* inputs[] = {left.data(), nullptr};
  double* outputs[] = {outLeft.data(), outRight.data()};
  // Sixteen frames against the two announced force the base to allocate. The test's own vectors
  // are made before this line, so only the call meets the failure.
  allocation_hooks::FailAfter(0);
  plugin.ProcessDoubleBuffers(inputs, 1, outputs, 2, 16);
  // Ends before the expectations, since the test library may allocate while reporting.
  allocation_hooks::StopFailing();
  EXPECT_EQ(outLeft[15], 0.0);
  EXPECT_EQ(outRight[0], 0.0);
  EXPECT_FALSE(plugin.connected[0]);  // the processor did not run

  // The same call now succeeds, so the failed one left nothing behind that blocks later
  // processing.
  plugin.ProcessDoubleBuffers(inputs, 1, outputs, 2, 16);  // memory again: processed
  EXPECT_EQ(outLeft[15], 1.0);
}
