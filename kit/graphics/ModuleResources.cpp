#include "kit/graphics/ModuleResources.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The resource of that type and id in the loaded module image of that handle;
// false when the image has none (ModuleResourcesWin.cpp on Windows).
bool FindImageResource(void* moduleHandle, const char* type, int32_t id, ModuleResource& found);

#if !defined(_WIN32)
// Linux modules carry their resources in registered tables only.
bool FindImageResource(void* /*moduleHandle*/, const char* /*type*/, int32_t /*id*/, ModuleResource& /*found*/)
{
  return false;
}
#endif

namespace
{
struct RegisteredTable
{
  void* moduleHandle;
  const ModuleResource* table;
  size_t count;
};

// A resource found in a module image, kept so that the pointer handed out
// stays valid for the life of the process.
struct ImageResource
{
  void* moduleHandle;
  std::string type;
  ModuleResource resource;
};

struct Registry
{
  std::mutex lock;
  std::vector<RegisteredTable> tables;
  std::deque<ImageResource> imageResources;  // never moves its elements on growth
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}

bool Matches(const ModuleResource& resource, const char* type, int32_t id)
{
  return resource.id == id && resource.type && std::strcmp(resource.type, type) == 0;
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
      if (Matches(entry.table[index], type, id))
        return &entry.table[index];
  }
  for (const ImageResource& kept : registry.imageResources)
    if (kept.moduleHandle == moduleHandle && Matches(kept.resource, type, id))
      return &kept.resource;

  ModuleResource found{};
  if (!FindImageResource(moduleHandle, type, id, found))
    return nullptr;
  ImageResource& kept = registry.imageResources.emplace_back(ImageResource{moduleHandle, type, found});
  kept.resource.type = kept.type.c_str();
  kept.resource.id = id;
  return &kept.resource;
}
