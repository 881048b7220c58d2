/*
 * Describes the plug-in to the library: the group's constructor declares maker, product and
 * gestalt, InitGroup registers the view creator, and RegisterEffectTypes adds one effect type for
 * each channel pair. The Make functions are the creators that the library gets as plain function
 * pointers.
 */
#include "rtas/IPlugGroup.h"

#include <iterator>
#include <memory>
#include <new>

#include "kit/core/ChannelPairs.h"
#include "kit/rtas/IPlugCustomUI.h"
#include "kit/rtas/IPlugDigiView.h"
#include "kit/rtas/IPlugProcessRTAS.h"
#include "processor/MorvekLintora.h"
#include "rtas-standin/CCustomView.h"
#include "rtas-standin/PlugInEntries.h"

namespace
{
// The maker name twice and the plug-in's class name, each ended by a line feed.
constexpr char kMakerNames[] = "Morvek\nMorvek\n";
constexpr char kProductNames[] = "MorvekLintora\n";
constexpr char kTypeNames[] = "MorvekLintora\n";
// The plug-in's version as the host counts it: 1, not the packed 1.1.4.
constexpr int32_t kProductVersion = 1;
constexpr int32_t kGroupGestalt = 14;
constexpr int32_t kTypeCategory = 0x2000;
constexpr int32_t kTypeSupportMask = 6;
constexpr int32_t kTypeGestalts[] = {8, 48, 55};
}

CEffectGroup* MakeEffectGroup()
{
  // When storage runs out this answers null, which NewPlugIn turns into kNoGroupError.
  return new (std::nothrow) IPlugGroup;
}

IPlugGroup::IPlugGroup()
{
  PluginModuleHandle = AttachedModuleHandle();
  IPlugCustomUI::SetDefaultModuleHandle(AttachedModuleHandle());
  DeclareMakerNames(kMakerNames, kPluginManufacturerCode);
  DeclareProductNames(kProductNames, kProductVersion);
  DeclareGroupGestalt(kGroupGestalt);
}

IPlugGroup::~IPlugGroup() = default;

// Closing the module clears the view creators, so the view has to be registered here on each
// initialisation, not once per process. If the base call throws, no view is registered.
void IPlugGroup::InitGroup()
{
  CEffectGroup::InitGroup();
  RegisterViewCreator(IPlugDigiView::kViewName, MakeDigiView);
}

void IPlugGroup::RegisterEffectTypes()
{
  AppendEffectTypesForChannels(*this, kPluginChannelIO);
}

// Ids go by position: the first pair takes the first entry of kEffectTypeIds, the second the next.
// Reordering the pairs in the channel string therefore gives them different type ids.
void AppendEffectTypesForChannels(CEffectGroup& group, const char* channelIOStr)
{
  size_t nextId = 0;
  for (const ChannelPair& pair : ReadChannelPairs(channelIOStr))
  {
    // The table has an id for each pair of the plug-in's own string; a
    // longer string's further pairs are left out.
    if (nextId >= std::size(kEffectTypeIds))
      break;
    // Held by unique_ptr while it is filled in, so a declaration that throws does not leak the
    // type; release then hands it to the group.
    auto type = std::make_unique<CEffectTypeRTAS>(kEffectTypeIds[nextId], kPluginProductCode, kTypeCategory);
    type->DeclareTypeNames(kTypeNames);
    type->DeclareSupportMask(kTypeSupportMask);
    type->DeclareStemFormats(StemFormatForChannelCount(pair.inputs), StemFormatForChannelCount(pair.outputs), 0);
    for (int32_t gestalt : kTypeGestalts)
      type->DeclareTypeGestalt(gestalt);
    type->SetProcessCreator(MakeRtasProcess, nullptr);
    group.AppendEffectType(type.release());
    ++nextId;
  }
}

// One channel less than the count holds only up to 4; from 5 on the values jump (7 gives 8, 8
// gives 12), hence a table. Any other count, 0 included, gives -1.
int32_t StemFormatForChannelCount(int32_t channelCount)
{
  switch (channelCount)
  {
  case 1: return 0;
  case 2: return 1;
  case 3: return 2;
  case 4: return 3;
  case 5: return 5;
  case 6: return 6;
  case 7: return 8;
  case 8: return 12;
  default: return -1;
  }
}

// Answers null when there is no storage; an exception from the process's constructor still passes
// to the caller.
CEffectProcess* MakeRtasProcess()
{
  return new (std::nothrow) IPlugProcessRTAS(kPluginProductCode);
}

CCustomView* MakeDigiView()
{
  return new (std::nothrow) IPlugDigiView;
}

IPlugRTAS* CreateRtasPluginInstance()
{
  return CreatePluginInstance();
}
