// The built module loaded as a Windows host loads it: LoadLibrary, then
// InitDll. Under Wine the module's path may be a Linux path; it is reached
// through Wine's drive Z:, the root of the Linux file system.

#include <windows.h>

#include <stdexcept>

#include "tests/vst3/Vst3HostHarness.h"

namespace vst3_host
{
namespace
{
std::string WindowsPathOf(std::string path)
{
  if (!path.empty() && path[0] == '/')
    path = "Z:" + path;
  for (char& character : path)
    if (character == '/')
      character = '\\';
  return path;
}
}

LoadedModule::LoadedModule() : mPath(MORVEK_VST3_MODULE_PATH)
{
  mHandle = LoadLibraryA(WindowsPathOf(mPath).c_str());
  if (!mHandle)
    throw std::runtime_error("LoadLibrary failed with error " + std::to_string(GetLastError()));
  using EntryFunction = bool(PLUGIN_API*)();
  auto initDll = reinterpret_cast<EntryFunction>(Symbol("InitDll"));
  if (!initDll || !initDll())
    throw std::runtime_error("InitDll failed");
}

void* LoadedModule::Symbol(const char* name) const
{
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(mHandle), name));
}

// The export directory of the loaded image, as the loader resolves names
// from it. An export without a name counts as "(ordinal only)".
std::set<std::string> LoadedModule::ExportedNames() const
{
  const auto* base = static_cast<const uint8_t*>(mHandle);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::set<std::string> exported;
  if (directory.VirtualAddress == 0)
    return exported;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD index = 0; index < exports->NumberOfNames; ++index)
    exported.insert(reinterpret_cast<const char*>(base + names[index]));
  if (exports->NumberOfFunctions != exports->NumberOfNames)
    exported.insert("(ordinal only)");
  return exported;
}

}  // namespace vst3_host
