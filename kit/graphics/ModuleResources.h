#pragma once
// Resources of a module, looked up by module handle, type and id.
//
// A Windows module carries its resources in the module image itself
// (ModuleResourcesWin.cpp finds them there). On Linux the build turns the
// resource files into a generated table that is linked into the module; the
// module registers that table under its module handle before it looks
// anything up, so the handle only identifies the table. A lookup that no
// registered table answers goes to the module image. Nothing copies the
// bytes: entries point into the table or the loaded image.
//
// Threads: [any]. Registration and lookup take the registry's own lock and
// no other, so they can run inside any of the kit's locks.

#include <cstddef>
#include <cstdint>

struct ModuleResource
{
  const char* type;  // for example "PNG"
  int32_t id;
  const char* name;  // the file the resource was made from, for example "resources/img/background.png";
                     // nullptr for a resource of a module image, which keeps no file name
  const uint8_t* data;
  size_t size;
};

// Makes the table the module's resources. Registering again under the same
// handle replaces the table.
void RegisterModuleResources(void* moduleHandle, const ModuleResource* table, size_t count);

// The resource of that type and id in the module's table or, failing that, in
// the module image of that handle; nullptr when neither has it.
const ModuleResource* FindModuleResource(void* moduleHandle, const char* type, int32_t id);
