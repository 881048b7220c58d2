// Windows hosts embed the editor as a child of their HWND. The host's own
// message loop on its user-interface thread delivers the window's messages
// and timer, so the view needs nothing from the host's frame.

#include "kit/vst3/ViewPlatform.h"

namespace ViewPlatform
{
const Steinberg::FIDString kType = Steinberg::kPlatformTypeHWND;
const bool kNeedsRunLoop = false;

std::unique_ptr<EditorRunLoop> HostRunLoop(Steinberg::IPlugFrame* /*frame*/)
{
  return nullptr;
}
}
