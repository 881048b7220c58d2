// The built module loaded as a Linux host loads it: dlopen, then ModuleEntry
// with the library's handle.

#include <dlfcn.h>

#include <cstdio>
#include <stdexcept>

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
  const std::string command = "nm -D --defined-only '" + mPath + "'";
  std::set<std::string> exported;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return exported;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe))
  {
    char address[64], type[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3)
      exported.insert(name);
  }
  if (pclose(pipe) != 0)
    exported.insert("(nm failed)");
  return exported;
}

}  // namespace vst3_host
