// The kit's RTAS process inside the module, as the library drives it: made
// by the type's creator, initialised once, moved by host controls, told of
// the editor's edits, given settings chunks of every shape, showing and
// closing its view, and deleted, also with the view still open.

#include "kit/rtas/IPlugProcessRTAS.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics/IControl.h"
#include "kit/graphics/IGraphics.h"
#include "processor/MorvekLintora.h"
#include "rtas/IPlugGroup.h"
#include "rtas-standin/CEffectGroup.h"
#include "rtas-standin/LibraryRecord.h"
#include "rtas-standin/PlugInEntries.h"
#include "tests/support/AllocationHooks.h"
#include "tools/hosts/rtas-host/RtasHostModule.h"

using rtas_host::HostChunk;
using rtas_host::kChunkError;
using rtas_host::kNoError;

namespace
{
// Passed to every chunk call in this test file; writer and reader have to agree on it.
constexpr int32_t kProductCode = 0x4D724C74;

// A process made as the library makes one, from the open module's stereo type.
class ProcessTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // The quantum outlives a single test, so each test starts from 0, which stands for a host that
    // gives none.
    SetHostQuantumFrames(0);
    ASSERT_EQ(WinPlugInOpen(), 0);
  }
  void TearDown() override
  {
    // Comes first so that nothing below runs with allocations still failing, should a test leave
    // between FailAfter and its own StopFailing. The processes are locals of the test bodies and
    // are already gone when WinPlugInClose runs.
    allocation_hooks::StopFailing();
    SetHostQuantumFrames(0);
    WinPlugInClose();
  }

  static IPlugProcessRTAS* NewStereoProcess()
  {
    rtas_host::EffectTypeFace* type = rtas_host::TypeForChannels(*ModuleGroup(), 2);
    // Null when there is no two-channel type or when the process is of another class. The caller
    // owns the result and puts it in a ProcessHandle. The dynamic_cast here is what makes the
    // later static_casts from the handle valid.
    return type ? dynamic_cast<IPlugProcessRTAS*>(type->NewProcess()) : nullptr;
  }

  // The normalised value that the editor's controls of the parameter show.
  static double ShownValue(IPlugProcessRTAS& process, int paramIdx)
  {
    // Works without an open view: the editor's controls hold their values even when no window
    // shows them.
    IGraphics* graphics = static_cast<MorvekLintora*>(process.Plugin())->EditorGraphics();
    // The first control bound to the parameter decides; later ones bound to the same parameter are
    // not looked at.
    for (int index = 0; index < graphics->NControls(); ++index)
      if (graphics->ControlAt(index)->ParamIdx() == paramIdx)
        return graphics->ControlAt(index)->Value();
    // Outside the normalised range 0 to 1, so a parameter without a control fails the comparison
    // instead of matching by chance.
    return -1.0;
  }
};
}

TEST_F(ProcessTest, TheHostsQuantumIsTheBlockSizeAnd32WhenItGivesNone)
{
  // Zero and negative quanta both give 32, while 1 is kept as it is: the fallback depends on the
  // sign, not on a smallest useful size.
  const struct
  {
    int32_t quantum;
    int32_t blockSize;
  } cases[] = {{0, 32}, {-8, 32}, {128, 128}, {1, 1}, {1024, 1024}};
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.quantum);
    SetHostQuantumFrames(testCase.quantum);
    // The quantum must be set before this line, because BlockSize() is checked before Initialize.
    // The plug-in's own block size is checked only after Initialize.
    rtas_host::ProcessHandle process(NewStereoProcess());
    IPlugProcessRTAS* rtas = static_cast<IPlugProcessRTAS*>(process.get());
    ASSERT_NE(rtas, nullptr);
    EXPECT_EQ(rtas->BlockSize(), testCase.blockSize);
    ASSERT_EQ(process->Initialize(48000.0), kNoError);
    EXPECT_EQ(rtas->Plugin()->BlockSize(), testCase.blockSize);
    EXPECT_EQ(rtas->Plugin()->HostSampleRate(), 48000.0);
  }
}

TEST_F(ProcessTest, InitialisationAddsTheControlsOnceAndCarriesTheValues)
{
  rtas_host::ProcessHandle process(NewStereoProcess());
  IPlugProcessRTAS* rtas = static_cast<IPlugProcessRTAS*>(process.get());
  EXPECT_EQ(process->ControlCount(), 0);
  // Drops what making the process recorded, so that calls[0] is the first call of the
  // initialisation.
  library_record::Clear();
  ASSERT_EQ(process->Initialize(44100.0), kNoError);
  // One master bypass and 13 parameters. Control numbers start at 1 and the bypass takes the
  // first, so parameter p sits at control p + 2.
  EXPECT_EQ(process->ControlCount(), 14);
  EXPECT_EQ(process->MasterBypassControl(), 1);
  const std::vector<std::string> calls = library_record::Calls();
  // Must be fatal, since the lines below index the first three entries.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "InitializeProcess(44100)");
  // The control carries four names of falling length, 13, 8, 4 and 3 characters, parted by line
  // breaks that the record writes as a backslash and an n.
  EXPECT_EQ(calls[1], "AddControl(1, on/off 0x62797061 \"Master Bypass\\nMastrByp\\nMByp\\nByp\" automatable default off)");
  EXPECT_EQ(calls[2], "SetMasterBypassControl(1)");
  // The last parameter, 12 + 2 = 14. It is added as a list of two entries, unlike the bypass,
  // which is an on/off control.
  EXPECT_EQ(calls.back(), "AddControl(14, list 0x206C642C \"Limit\" automatable [\"off\",\"on\"] default 0)");

  // A second initialisation changes nothing.
  ASSERT_EQ(process->Initialize(96000.0), kNoError);
  EXPECT_EQ(process->ControlCount(), 14);
  // The second call reports success although its 96000 is dropped, so the result code does not
  // tell whether the rate was taken.
  EXPECT_EQ(rtas->Plugin()->HostSampleRate(), 44100.0);
}

TEST_F(ProcessTest, HostControlMovesReachTheParametersAndTheEditor)
{
  rtas_host::ProcessHandle process(NewStereoProcess());
  IPlugProcessRTAS* rtas = static_cast<IPlugProcessRTAS*>(process.get());
  ASSERT_EQ(process->Initialize(44100.0), kNoError);
  IPlugRTAS* plugin = rtas->Plugin();
  const int32_t limit = rtas_host::kControlValueLimit;
  // A control runs from -limit to limit, and its position maps to 0 to 1: Gain Level at 0 shows
  // 0.5 and holds 0 in a range of -60 to 60. For Pan, limit / 2 is an integer division, so the
  // result stays just under 50. INT32_MIN lies below -limit and still gives the bottom of the
  // range. Channel selector at -limit / 3 stands about a third of the way up 0 to 3, which gives
  // the whole value 1 and shows exactly a third.
  const struct
  {
    int32_t control;
    int32_t controlValue;
    int paramIdx;
    double value;
    double shown;
  } cases[] = {
    {9, limit, kGainLevel, 60.0, 1.0},
    {9, 0, kGainLevel, 0.0, 0.5},
    {9, -limit, kGainLevel, -60.0, 0.0},
    {11, limit / 2, kPan, 49.999999976716936, 0.74999999988358468},
    {12, INT32_MIN, kStereoWidth, 0.0, 0.0},
    {4, limit, kChannelSelector, 3.0, 1.0},
    {4, -limit / 3, kChannelSelector, 1.0, 1.0 / 3.0},
    {2, limit, kDcBlock, 1.0, 1.0},
    // "Auto Gain On/Off" is momentary: the switch shows on, the parameter falls back to 0.
    {8, limit, kAutoGainOn, 0.0, 1.0},
  };
  // All cases move the same process, so those on control 9 also show that a later move replaces an
  // earlier one.
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.control);
    ASSERT_TRUE(process->MoveControl(testCase.control, testCase.controlValue));
    EXPECT_DOUBLE_EQ(plugin->ParamAt(testCase.paramIdx)->Value(), testCase.value);
    EXPECT_DOUBLE_EQ(ShownValue(*rtas, testCase.paramIdx), testCase.shown);
  }
  // Valid numbers are 1 to 14; these two lie just outside either end.
  EXPECT_FALSE(process->MoveControl(0, 0));
  EXPECT_FALSE(process->MoveControl(15, 0));

  // The bypass has no parameter behind it, so its effect is read from the plug-in: the top of the
  // range switches it on, the bottom off.
  EXPECT_FALSE(plugin->IsBypassed());
  process->MoveControl(1, limit);
  EXPECT_TRUE(plugin->IsBypassed());
  process->MoveControl(1, -limit);
  EXPECT_FALSE(plugin->IsBypassed());
}

TEST_F(ProcessTest, TheEditorsEditsMoveTheHostControl)
{
  rtas_host::ProcessHandle process(NewStereoProcess());
  IPlugRTAS* plugin = static_cast<IPlugProcessRTAS*>(process.get())->Plugin();
  ASSERT_EQ(process->Initialize(44100.0), kNoError);
  const rtas_host::ControlFace* gain = process->ControlAt(9);

  // Leaves only the calls caused by the edits, as the whole record is compared at the end.
  library_record::Clear();
  plugin->BeginInformHostOfParamChange(kGainLevel);
  EXPECT_TRUE(process->IsControlTouched(9));
  // 0.75 of the range -60 to 60 is -60 + 0.75 * 120 = 30, the value the control must take.
  plugin->SetParameterFromGUI(kGainLevel, 0.75);
  EXPECT_EQ(process->ControlValue(9), gain->ControlValueFromContinuous(30.0));
  plugin->EndInformHostOfParamChange(kGainLevel);
  EXPECT_FALSE(process->IsControlTouched(9));
  // Made without the begin and end calls, so it moves the control but records no touch or release.
  // 2/3 of the range 0 to 3 is 2.
  plugin->SetParameterFromGUI(kChannelSelector, 2.0 / 3.0);
  EXPECT_EQ(process->ControlValue(4), process->ControlAt(4)->ControlValueFromDiscrete(2));

  // The list is complete and in order: each edit sets its control exactly once, and no second call
  // comes back as an echo.
  const std::vector<std::string> expected = {
    "TouchControl(9)", "SetControlValue(9, " + std::to_string(gain->ControlValueFromContinuous(30.0)) + ")",
    "ReleaseControl(9)", "SetControlValue(4, " + std::to_string(process->ControlAt(4)->ControlValueFromDiscrete(2)) + ")"};
  EXPECT_EQ(library_record::Calls(), expected);
}

TEST_F(ProcessTest, ASetChunkRestoresTheValuesAndHandsThemToTheHostControls)
{
  rtas_host::ProcessHandle source(NewStereoProcess());
  // A second process, so the values can only arrive through the chunk.
  rtas_host::ProcessHandle process(NewStereoProcess());
  ASSERT_EQ(source->Initialize(44100.0), kNoError);
  ASSERT_EQ(process->Initialize(44100.0), kNoError);
  IPlugRTAS* from = static_cast<IPlugProcessRTAS*>(source.get())->Plugin();
  IPlugRTAS* plugin = static_cast<IPlugProcessRTAS*>(process.get())->Plugin();
  // In parameter order. The fractional 12.5 at index 7, the gain level, would show a value cut to
  // a whole number.
  const double values[13] = {1, 0, 2, 1, 0, 1, 0, 12.5, -20, -40, 150, 1, 0};
  for (int paramIdx = 0; paramIdx < 13; ++paramIdx)
    from->ParamAt(paramIdx)->SetValue(values[paramIdx]);
  const HostChunk chunk = rtas_host::ReadChunk(*source, kProductCode);

  ASSERT_EQ(process->SetChunk(kProductCode, chunk.Header()), kNoError);
  // Counted once for the chunk, not once for each of the 13 parameters.
  EXPECT_EQ(process->SettingsChangeCount(), 1);
  for (int paramIdx = 0; paramIdx < 13; ++paramIdx)
  {
    SCOPED_TRACE(paramIdx);
    EXPECT_EQ(plugin->ParamAt(paramIdx)->Value(), values[paramIdx]);
    const rtas_host::ControlFace* control = process->ControlAt(paramIdx + 2);
    // Whole-valued and continuous parameters convert differently, so the expected control value
    // has to follow the parameter's kind.
    const int32_t expected = plugin->ParamAt(paramIdx)->IsWholeValued()
                               ? control->ControlValueFromDiscrete(static_cast<int32_t>(values[paramIdx]))
                               : control->ControlValueFromContinuous(values[paramIdx]);
    EXPECT_EQ(process->ControlValue(paramIdx + 2), expected);
  }
  // Handing the values to the controls does not apply them again: the
  // parameters hold exactly what the chunk held.
  EXPECT_EQ(rtas_host::ReadChunk(*process, kProductCode).Size(), 160);
  // An exact comparison, because a value sent back through the integer control position could
  // return slightly off, as Pan does at limit / 2. The temporary chunk lives to the end of the
  // memcmp expression, so its Data() stays valid there.
  EXPECT_EQ(std::memcmp(rtas_host::ReadChunk(*process, kProductCode).Data(), chunk.Data(), 104), 0);
}

TEST_F(ProcessTest, AChunkWhoseSizeWordIsShortOrBrokenIsRefusedAndChangesNothing)
{
  rtas_host::ProcessHandle process(NewStereoProcess());
  ASSERT_EQ(process->Initialize(44100.0), kNoError);
  IPlugRTAS* plugin = static_cast<IPlugProcessRTAS*>(process.get())->Plugin();
  // The chunk is read at 25 and the parameter then moved to -25, so a chunk taken by mistake would
  // show.
  plugin->ParamAt(kPan)->SetValue(25.0);
  HostChunk chunk = rtas_host::ReadChunk(*process, kProductCode);
  plugin->ParamAt(kPan)->SetValue(-25.0);
  const HostChunk before = rtas_host::ReadChunk(*process, kProductCode);

  // Zero, negative and too small sizes, up to 159, one byte short of the full 160.
  for (int32_t sizeWord : {0, -5, INT32_MIN, 55, 56, 100, 159})
  {
    SCOPED_TRACE(sizeWord);
    chunk.Header()->size = sizeWord;
    EXPECT_EQ(process->SetChunk(kProductCode, chunk.Header()), kChunkError);
    // Starts as true so that CompareChunk has to write the false itself. A broken chunk is an
    // unequal one here, not an error, whereas SetChunk refuses it.
    bool equal = true;
    EXPECT_EQ(process->CompareChunk(kProductCode, chunk.Header(), &equal), kNoError);
    EXPECT_FALSE(equal);
  }
  EXPECT_EQ(std::memcmp(rtas_host::ReadChunk(*process, kProductCode).Data(), before.Data(), 104), 0);
  EXPECT_EQ(process->SettingsChangeCount(), 0);

  // A size word beyond the block: only the block is read.
  chunk.Header()->size = INT32_MAX;
  bool equal = true;
  EXPECT_EQ(process->CompareChunk(kProductCode, chunk.Header(), &equal), kNoError);
  // Unequal because of the values this time, 25 against -25; after SetChunk the same call gives
  // true.
  EXPECT_FALSE(equal);
  EXPECT_EQ(process->SetChunk(kProductCode, chunk.Header()), kNoError);
  EXPECT_EQ(plugin->ParamAt(kPan)->Value(), 25.0);
  EXPECT_EQ(process->CompareChunk(kProductCode, chunk.Header(), &equal), kNoError);
  EXPECT_TRUE(equal);
  EXPECT_EQ(process->SetChunk(kProductCode, nullptr), kChunkError);
  EXPECT_EQ(process->CompareChunk(kProductCode, chunk.Header(), nullptr), kChunkError);
}

TEST_F(ProcessTest, TheViewShowsTheEditorAndTheProcessGoesWithTheViewStillOpen)
{
  rtas_host::ProcessHandle process(NewStereoProcess());
  IPlugRTAS* plugin = static_cast<IPlugProcessRTAS*>(process.get())->Plugin();
  ASSERT_EQ(process->Initialize(44100.0), kNoError);
  library_record::Clear();
  rtas_host::ViewFace* view = process->OpenCustomView(nullptr);
  ASSERT_NE(view, nullptr);
  // The view is asked for by its description first, and only then built.
  EXPECT_EQ(library_record::Calls(),
            (std::vector<std::string>{"NewViewFromDescription(\"!IPlugDigiView[('NoID')]\")", "CCustomView()"}));
  EXPECT_TRUE(view->IsOpen());
  EXPECT_TRUE(plugin->Editor()->IsWindowOpen());
  EXPECT_EQ(view->Width(), 264);
  EXPECT_EQ(view->Height(), 513);
  EXPECT_EQ(process->OpenCustomView(nullptr), view);  // still the same view

  process->CloseCustomView();
  EXPECT_FALSE(plugin->Editor()->IsWindowOpen());
  process->CloseCustomView();  // nothing left to close

  // The editor window object goes before the plug-in: releasing the process
  // with its view open closes the editor while the plug-in still exists.
  ASSERT_NE(process->OpenCustomView(nullptr), nullptr);
  library_record::Clear();
  // Released here and not at the end of the scope, so that the record can be read afterwards. The
  // plugin and view pointers are dangling from this line on.
  process.reset();
  const std::vector<std::string> calls = library_record::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "~CCustomView()");
  EXPECT_EQ(calls[1], "~CEffectProcess()");
}

TEST_F(ProcessTest, RenderingBeforeInitialisationIsSilent)
{
  rtas_host::ProcessHandle process(NewStereoProcess());
  // The 9.0 in the outputs shows that zeros are really written, and the non-zero inputs would show
  // a pass-through. The 64 frames are twice the block size of 32 in force here, so the silence
  // must cover more than one such block.
  std::vector<float> left(64, 0.5f), right(64, -0.5f), outLeft(64, 9.0f), outRight(64, 9.0f);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  process->RenderBlock(inputs, outputs, 64);
  EXPECT_EQ(outLeft, std::vector<float>(64, 0.0f));
  EXPECT_EQ(outRight, std::vector<float>(64, 0.0f));
}

TEST_F(ProcessTest, EveryAllocationFailingInTurnMakesNoProcessAndLeavesNothingBehind)
{
  rtas_host::EffectTypeFace* type = rtas_host::TypeForChannels(*ModuleGroup(), 2);
  // Each round lets one more allocation through before the failures begin, so every allocation on
  // the way to a finished initialisation gets its turn to fail.
  for (long successes = 0;; ++successes)
  {
    // Stands before FailAfter because building the trace message may allocate.
    SCOPED_TRACE(successes);
    allocation_hooks::FailAfter(successes);
    rtas_host::ProcessHandle process(type->NewProcess());
    const bool initialised = process && process->Initialize(44100.0) == kNoError;
    // Has to precede the assertions, which may allocate, and the release of the process at the end
    // of the round.
    allocation_hooks::StopFailing();
    if (initialised)
    {
      // A success must be a full one: a control lost to a failed allocation may not pass
      // unnoticed.
      EXPECT_EQ(process->ControlCount(), 14);
      break;
    }
    // Ends the loop if the initialisation never succeeds.
    ASSERT_LT(successes, 100000);
  }
  // The creation lock stays usable: the next process is made as usual.
  rtas_host::ProcessHandle process(type->NewProcess());
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->Initialize(44100.0), kNoError);
}
