// Resources of a Windows module image, as the resource compiler put them
// there: found by type and numeric id through the module's handle.

#include <windows.h>

#include "kit/graphics/ModuleResources.h"

bool FindImageResource(void* moduleHandle, const char* type, int32_t id, ModuleResource& found)
{
  // Only the handle of a module that is loaded now: a stale or made-up handle
  // finds nothing instead of reading memory that is no module.
  HMODULE module = nullptr;
  if (!moduleHandle || id < 0 || id > 0xFFFF
      || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCSTR>(moduleHandle), &module)
      || module != static_cast<HMODULE>(moduleHandle))
    return false;
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!info)
    return false;
  HGLOBAL loaded = LoadResource(module, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(module, info);
  if (!data || size == 0)
    return false;
  found.type = type;
  found.id = id;
  found.name = nullptr;
  found.data = static_cast<const uint8_t*>(data);
  found.size = size;
  return true;
}
