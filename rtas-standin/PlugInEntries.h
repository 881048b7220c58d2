#pragma once
// The module's exported entries, the library's own, and the one operation
// the library asks of the plug-in: MakeEffectGroup.
//
// Opening: the host calls WinPlugInOpen. The first open calls NewPlugIn,
// which makes the module's group through MakeEffectGroup and initialises
// it. When NewPlugIn answers anything but 0, the open deletes the group
// (when one was made) and fails with that code; the next open tries again.
// Later opens only count. The last WinPlugInClose after a successful open
// deletes the group. _PI_GetRoutineDescriptor(kModuleFaceSelector) answers
// the module face through which the host reaches the group (HostFaces.h).
//
// Threads: the host's main thread.

#include <cstdint>

#if defined(_WIN32)
#define RTAS_LIBRARY_ENTRY extern "C" __declspec(dllexport)
#else
#define RTAS_LIBRARY_ENTRY extern "C" __attribute__((visibility("default")))
#endif

class CEffectGroup;

// Made by the plug-in: a new, constructed group, or none when no storage
// was obtained. A failure inside the group's constructor passes on.
CEffectGroup* MakeEffectGroup();

// The module's group while it is open; none otherwise.
CEffectGroup* ModuleGroup();
// The module handle that the library recorded when the module was attached.
void* AttachedModuleHandle();

// The argument is not used. Answers 0, kNoGroupError when no group was made,
// a library error's own code, or kUnknownError for any other failure.
RTAS_LIBRARY_ENTRY int16_t NewPlugIn(uint32_t unused);
RTAS_LIBRARY_ENTRY void* _PI_GetRoutineDescriptor(int32_t selector);
RTAS_LIBRARY_ENTRY int16_t WinPlugInOpen(void);
RTAS_LIBRARY_ENTRY int16_t WinPlugInClose(void);
