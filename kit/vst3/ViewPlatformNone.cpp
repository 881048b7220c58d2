// A build whose editor has no window system yet: the plug-in offers no view,
// and hosts show their own controls for its parameters.

#include "kit/vst3/ViewPlatform.h"

namespace ViewPlatform
{
const Steinberg::FIDString kType = nullptr;
const bool kNeedsRunLoop = false;

std::unique_ptr<EditorRunLoop> HostRunLoop(Steinberg::IPlugFrame* /*frame*/)
{
  return nullptr;
}
}
