#pragma once
// The RTAS plug-in's registration with the library: the effect group that
// NewPlugIn asks for, one RTAS effect type per channel pair of the plug-in's
// channel string (mono 'EFN1', stereo 'EFN2'), and the creators of the
// process and of the custom view. Nothing here runs during audio
// processing, and nothing keeps a pointer to what it makes: the library
// owns the group, the group its types, and the library every process and
// view that a creator hands it.

#include <cstdint>

#include "processor/MorvekLintoraIdentity.h"
#include "rtas-standin/CEffectGroup.h"

class CCustomView;
class CEffectProcess;

// The effect-type ids, taken in order, one for each channel pair read.
inline constexpr int32_t kEffectTypeIds[] = {FourCharCode("EFN1"), FourCharCode("EFN2")};

// The host's number for a channel layout: 1 to 8 channels give 0, 1, 2, 3,
// 5, 6, 8, 12; any other count, 0 and negative counts included, -1.
int32_t StemFormatForChannelCount(int32_t channelCount);

class IPlugGroup : public CEffectGroup
{
public:
  // Takes the module handle the library recorded into the kit's two
  // module-wide places, then names the maker and the product.
  IPlugGroup();
  // The library's group initialisation, then the view creator.
  void InitGroup() override;
  ~IPlugGroup() override;

protected:
  // One effect type per pair of the plug-in's channel string.
  void RegisterEffectTypes() override;
};

// One RTAS effect type for each pair "%d-%d" of channelIOStr, in order, each
// with the next id of kEffectTypeIds, appended to the group. An item
// without two numbers makes no type and takes no id; pairs beyond the ids
// make none either.
void AppendEffectTypesForChannels(CEffectGroup& group, const char* channelIOStr);

// The creators the library calls: a new process of the kit's RTAS kind for
// the product code, and a new view of the kit's; none when no storage was
// obtained. A failure inside a constructor passes on.
CEffectProcess* MakeRtasProcess();
CCustomView* MakeDigiView();
