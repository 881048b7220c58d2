#include "kit/graphics/ModuleResources.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace
{
struct RegisteredTable
{
  void* moduleHandle;
  const ModuleResource* table;
  size_t count;
};

struct Registry
{
  std::mutex lock;
  std::vector<RegisteredTable> tables;
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}
}

void RegisterModuleResources(void* moduleHandle, const ModuleResource* table, size_t count)
{
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (RegisteredTable& entry : registry.tables)
  {
    if (entry.moduleHandle == moduleHandle)
    {
      entry.table = table;
      entry.count = count;
      return;
    }
  }
  registry.tables.push_back({moduleHandle, table, count});
}

const ModuleResource* FindModuleResource(void* moduleHandle, const char* type, int32_t id)
{
  if (!type)
    return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const RegisteredTable& entry : registry.tables)
  {
    if (entry.moduleHandle != moduleHandle)
      continue;
    for (size_t index = 0; index < entry.count; ++index)
    {
      const ModuleResource& resource = entry.table[index];
      if (resource.id == id && resource.type && std::strcmp(resource.type, type) == 0)
        return &resource;
    }
    return nullptr;
  }
  return nullptr;
}
