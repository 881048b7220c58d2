#pragma once
// Resources of a module, looked up by module handle, type and id.
//
// A Windows module carries its resources in the module image itself. On
// Linux the build turns the resource files into a generated table that is
// linked into the module; the module registers that table under its module
// handle before it looks anything up, so the handle only identifies the
// table. Neither side copies the bytes: entries point into the table.
//
// Threads: [any]. Registration and lookup take the registry's own lock and
// no other, so they can run inside any of the kit's locks.

#include <cstddef>
#include <cstdint>

struct ModuleResource
{
  const char* type;  // for example "PNG"
  int32_t id;
  const char* name;  // the file the resource was made from, for example "resources/img/background.png"
  const uint8_t* data;
  size_t size;
};

// Makes the table the module's resources. Registering again under the same
// handle replaces the table.
void RegisterModuleResources(void* moduleHandle, const ModuleResource* table, size_t count);

// The resource of that type and id in the module's table, or nullptr.
const ModuleResource* FindModuleResource(void* moduleHandle, const char* type, int32_t id);
