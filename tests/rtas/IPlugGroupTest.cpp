// The effect group as the library meets it when it opens the module: the
// calls the group makes, in order and with every value, the effect types
// from channel strings, the stem formats, and what an open does when a
// library call or an allocation fails on the way.

#include "rtas/IPlugGroup.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/rtas/IPlugCustomUI.h"
#include "kit/rtas/IPlugDigiView.h"
#include "kit/rtas/IPlugProcessRTAS.h"
#include "processor/MorvekLintora.h"
#include "rtas-standin/CCustomView.h"
#include "rtas-standin/LibraryRecord.h"
#include "rtas-standin/PlugInEntries.h"
#include "tests/support/AllocationHooks.h"

namespace
{
// Each test starts with an empty record and no failures waiting.
class GroupTest : public testing::Test
{
protected:
  void SetUp() override
  {
    library_record::Clear();
    library_record::ClearFailures();
  }
  void TearDown() override
  {
    allocation_hooks::StopFailing();
    library_record::ClearFailures();
    while (ModuleGroup())
      WinPlugInClose();
  }

  static int Count(const std::vector<std::string>& calls, const std::string& line)
  {
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
  }
};

// A group that makes no types of its own, for walking channel strings.
class BareGroup final : public CEffectGroup
{
protected:
  void RegisterEffectTypes() override {}
};
}

TEST_F(GroupTest, OpeningDeclaresEveryValueInOrder)
{
  ASSERT_EQ(WinPlugInOpen(), 0);
  const std::vector<std::string> expected = {
    "CEffectGroup()",
    "DeclareMakerNames(\"Morvek\\nMorvek\\n\", 0x4D72566B)",
    "DeclareProductNames(\"MorvekLintora\\n\", 1)",
    "DeclareGroupGestalt(14)",
    "CEffectGroup::InitGroup()",
    "CEffectTypeRTAS(0x45464E31, 0x4D724C74, 0x00002000)",
    "DeclareTypeNames(\"MorvekLintora\\n\")",
    "DeclareSupportMask(6)",
    "DeclareStemFormats(0, 0, 0)",
    "DeclareTypeGestalt(8)",
    "DeclareTypeGestalt(48)",
    "DeclareTypeGestalt(55)",
    "SetProcessCreator(creator, null)",
    "AppendEffectType(0x45464E31)",
    "CEffectTypeRTAS(0x45464E32, 0x4D724C74, 0x00002000)",
    "DeclareTypeNames(\"MorvekLintora\\n\")",
    "DeclareSupportMask(6)",
    "DeclareStemFormats(1, 1, 0)",
    "DeclareTypeGestalt(8)",
    "DeclareTypeGestalt(48)",
    "DeclareTypeGestalt(55)",
    "SetProcessCreator(creator, null)",
    "AppendEffectType(0x45464E32)",
    "RegisterViewCreator(\"IPlugDigiView\", creator)",
  };
  EXPECT_EQ(library_record::Calls(), expected);

  // The types carry the process creator and the view creator is the kit's.
  CEffectGroup* group = ModuleGroup();
  ASSERT_NE(group, nullptr);
  for (int32_t index = 0; index < 2; ++index)
  {
    rtas_host::ProcessFace* process = group->EffectTypeAt(index)->NewProcess();
    EXPECT_NE(dynamic_cast<IPlugProcessRTAS*>(process), nullptr) << index;
    if (process)
      process->Release();
  }
  EXPECT_EQ(FindViewCreator("IPlugDigiView"), &MakeDigiView);

  // Later opens only count; the last close deletes the group.
  library_record::Clear();
  ASSERT_EQ(WinPlugInOpen(), 0);
  EXPECT_TRUE(library_record::Calls().empty());
  EXPECT_EQ(WinPlugInClose(), 0);
  EXPECT_EQ(ModuleGroup(), group);
  EXPECT_EQ(WinPlugInClose(), 0);
  EXPECT_EQ(ModuleGroup(), nullptr);
  const std::vector<std::string> calls = library_record::Calls();
  EXPECT_EQ(Count(calls, "~CEffectGroup()"), 1);
  EXPECT_EQ(Count(calls, "~CEffectType(0x45464E31)"), 1);
  EXPECT_EQ(Count(calls, "~CEffectType(0x45464E32)"), 1);
  EXPECT_EQ(FindViewCreator("IPlugDigiView"), nullptr);
  EXPECT_EQ(WinPlugInClose(), 0);  // a close without an open does nothing
}

TEST_F(GroupTest, TheModuleHandleReachesBothOfTheKitsPlaces)
{
  ASSERT_NE(AttachedModuleHandle(), nullptr);
  PluginModuleHandle = nullptr;
  IPlugCustomUI::SetDefaultModuleHandle(nullptr);
  ASSERT_EQ(WinPlugInOpen(), 0);
  EXPECT_EQ(PluginModuleHandle, AttachedModuleHandle());
  EXPECT_EQ(IPlugCustomUI::DefaultModuleHandle(), AttachedModuleHandle());
  // An owner that gives no handle gets that one; one that gives its own keeps it.
  int ownHandle = 0;
  EXPECT_EQ(IPlugCustomUI(nullptr, nullptr).ModuleHandle(), AttachedModuleHandle());
  EXPECT_EQ(IPlugCustomUI(nullptr, &ownHandle).ModuleHandle(), &ownHandle);
}

TEST_F(GroupTest, TheViewIsRegisteredUnderTheNameItsDescriptionGives)
{
  const std::string description = IPlugDigiView::kDescription;
  EXPECT_EQ(description, "!IPlugDigiView[('NoID')]");
  EXPECT_EQ(description.substr(1, description.find('[') - 1), IPlugDigiView::kViewName);

  EXPECT_EQ(NewViewFromDescription(IPlugDigiView::kDescription), nullptr);  // nothing registered yet
  ASSERT_EQ(WinPlugInOpen(), 0);
  CCustomView* view = NewViewFromDescription(IPlugDigiView::kDescription);
  EXPECT_NE(dynamic_cast<IPlugDigiView*>(view), nullptr);
  delete view;
  for (const char* other : {"IPlugDigiView", "!", "!OtherView[('NoID')]", "", "!IPlugDigiVie"})
    EXPECT_EQ(NewViewFromDescription(other), nullptr) << other;
}

TEST_F(GroupTest, EachReadPairTakesTheNextTypeIdAndOthersNone)
{
  struct Type
  {
    int32_t id;
    int32_t inputStemFormat;
    int32_t outputStemFormat;
  };
  const int32_t kMono = 0x45464E31;
  const int32_t kStereo = 0x45464E32;
  const struct
  {
    const char* channels;
    std::vector<Type> types;
  } cases[] = {
    {"1-1 2-2", {{kMono, 0, 0}, {kStereo, 1, 1}}},
    {"x 1-1", {{kMono, 0, 0}}},
    {"1-1 x-2 2-2", {{kMono, 0, 0}, {kStereo, 1, 1}}},
    {"1-b 2-2", {{kMono, 1, 1}}},
    {"1 2-2", {{kMono, 1, 1}}},
    {"2-1 1-2", {{kMono, 1, 0}, {kStereo, 0, 1}}},
    {"0-0 9-9", {{kMono, -1, -1}, {kStereo, -1, -1}}},
    {"1-1 2-2 6-6", {{kMono, 0, 0}, {kStereo, 1, 1}}},  // the table has two ids: a third pair makes no type
    {"1-1  2-2", {{kMono, 0, 0}, {kStereo, 1, 1}}},     // "%d" reads past a second blank
    {"", {}},
    {"-", {}},
    {" ", {}},
    {"99999999999-1 1-1", {{kMono, 0, 0}}},
  };
  for (const auto& testCase : cases)
  {
    SCOPED_TRACE(testCase.channels);
    BareGroup group;
    AppendEffectTypesForChannels(group, testCase.channels);
    ASSERT_EQ(group.EffectTypeCount(), static_cast<int32_t>(testCase.types.size()));
    for (size_t index = 0; index < testCase.types.size(); ++index)
    {
      const rtas_host::EffectTypeFace* type = group.EffectTypeAt(static_cast<int32_t>(index));
      EXPECT_EQ(type->TypeId(), testCase.types[index].id);
      EXPECT_EQ(type->InputStemFormat(), testCase.types[index].inputStemFormat);
      EXPECT_EQ(type->OutputStemFormat(), testCase.types[index].outputStemFormat);
      EXPECT_EQ(type->ThirdStemValue(), 0);
    }
  }
}

TEST_F(GroupTest, StemFormatsOfChannelCounts)
{
  const int32_t expected[] = {-1, -1, 0, 1, 2, 3, 5, 6, 8, 12, -1};  // counts -1 to 9
  for (int32_t count = -1; count <= 9; ++count)
    EXPECT_EQ(StemFormatForChannelCount(count), expected[count + 1]) << count;
  EXPECT_EQ(StemFormatForChannelCount(INT32_MIN), -1);
  EXPECT_EQ(StemFormatForChannelCount(INT32_MAX), -1);
}

TEST_F(GroupTest, ALibraryErrorFailsTheOpenWithItsCodeAndTheGroupIsDeleted)
{
  const char* calls[] = {"CEffectGroup",       "DeclareMakerNames", "DeclareProductNames", "DeclareGroupGestalt",
                         "CEffectGroup::InitGroup", "CEffectTypeRTAS", "DeclareTypeNames",  "DeclareSupportMask",
                         "DeclareStemFormats", "DeclareTypeGestalt", "SetProcessCreator",   "AppendEffectType",
                         "RegisterViewCreator"};
  int16_t code = -7100;
  for (const char* call : calls)
  {
    SCOPED_TRACE(call);
    library_record::Clear();
    library_record::RaiseOnCall(call, --code);
    EXPECT_EQ(WinPlugInOpen(), code);
    EXPECT_EQ(ModuleGroup(), nullptr);
    // Whatever was constructed is destroyed; a constructor that raised made nothing.
    const std::vector<std::string> record = library_record::Calls();
    const std::string raised = call;
    EXPECT_EQ(Count(record, "CEffectGroup()") - (raised == "CEffectGroup"), Count(record, "~CEffectGroup()"));
    EXPECT_EQ(Count(record, "CEffectTypeRTAS(0x45464E31, 0x4D724C74, 0x00002000)"),
              Count(record, "~CEffectType(0x45464E31)"));
    EXPECT_EQ(FindViewCreator("IPlugDigiView"), nullptr);
    // The next open tries again and succeeds.
    ASSERT_EQ(WinPlugInOpen(), 0);
    EXPECT_EQ(ModuleGroup()->EffectTypeCount(), 2);
    ASSERT_EQ(WinPlugInClose(), 0);
  }
}

TEST_F(GroupTest, EveryAllocationFailingInTurnFailsTheOpenAndLeavesNothingBehind)
{
  // The first allocation is the group's own storage: without it there is no
  // group. Any later one raises inside the group's making: any other failure.
  for (long successes = 0;; ++successes)
  {
    SCOPED_TRACE(successes);
    library_record::Clear();
    allocation_hooks::FailAfter(successes);
    const int16_t result = WinPlugInOpen();
    allocation_hooks::StopFailing();
    if (result == 0)
    {
      EXPECT_GT(successes, 20);
      EXPECT_EQ(ModuleGroup()->EffectTypeCount(), 2);
      ASSERT_EQ(WinPlugInClose(), 0);
      break;
    }
    EXPECT_EQ(result, successes == 0 ? rtas_host::kNoGroupError : rtas_host::kUnknownError);
    EXPECT_EQ(ModuleGroup(), nullptr);
    ASSERT_LT(successes, 1000);
  }
}
