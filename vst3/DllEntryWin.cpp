// The DLL entry of the Windows module: records the module handle when the
// module is attached to a process, and answers success in every case.

#include <windows.h>

#include "vst3/ModuleHandle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
  if (reason == DLL_PROCESS_ATTACH)
    RecordModuleHandle(instance);
  return TRUE;
}
