// The built module loaded as a Linux host loads it: dlopen, then ModuleEntry
// with the library's handle.

#include <dlfcn.h>

#include <stdexcept>

#include "tests/support/ExportedSymbols.h"
#include "tests/vst3/Vst3HostHarness.h"

namespace vst3_host
{

LoadedModule::LoadedModule() : mPath(MORVEK_VST3_MODULE_PATH)
{
  mHandle = dlopen(mPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle)
    throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
  using EntryFunction = bool (*)(void*);
  auto entry = reinterpret_cast<EntryFunction>(Symbol("ModuleEntry"));
  if (!entry || !entry(mHandle))
    throw std::runtime_error("ModuleEntry failed");
}

void* LoadedModule::Symbol(const char* name) const
{
  return dlsym(mHandle, name);
}

// The dynamic symbol table as nm reads it from the file.
std::set<std::string> LoadedModule::ExportedNames() const
{
  return ExportedSymbols(mPath);
}

}  // namespace vst3_host
