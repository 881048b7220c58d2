// The library's DLL entry: records the module's handle when the module is
// attached. On Windows that is the instance handle DllMain receives; on
// Linux, the address at which the loader placed the module.

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace
{
void* gAttachedModule = nullptr;
}

void* AttachedModuleHandle()
{
  return gAttachedModule;
}

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
  if (reason == DLL_PROCESS_ATTACH)
    gAttachedModule = instance;
  return TRUE;
}
#else
namespace
{
__attribute__((constructor)) void RecordAttachedModule()
{
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&RecordAttachedModule), &info) && info.dli_fbase)
    gAttachedModule = info.dli_fbase;
}
}
#endif
