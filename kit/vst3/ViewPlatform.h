#pragma once
// The window system of the editor view, in one place: the one platform type
// that the view accepts, and the host's event loop, where the window system
// needs one. Each build compiles the definitions of its system (Linux:
// ViewPlatformLinux.cpp; Windows: ViewPlatformWin.cpp; a system whose editor
// has no window yet: ViewPlatformNone.cpp); nothing else in the wrapper
// names a window system.

#include <memory>

#include "kit/core/IPlugEditor.h"
#include "pluginterfaces/gui/iplugview.h"

namespace ViewPlatform
{
// The platform type of attached()'s parent that this build's editor opens
// in; null where it opens in none, and the plug-in offers no view.
extern const Steinberg::FIDString kType;
// Whether the editor needs the host's run loop to open at all.
extern const bool kNeedsRunLoop;

// [main] The host's event loop as the editor takes it, from the view's frame:
// null where the window system needs none, or where the frame offers none.
std::unique_ptr<EditorRunLoop> HostRunLoop(Steinberg::IPlugFrame* frame);
}
