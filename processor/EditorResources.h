#pragma once
// The editor's images as the build embeds them in the deliverable: a table
// generated from resources/img (resources of type "PNG", ids 101-109, named
// after their files). Images missing from resources/img are missing here.

#include <cstddef>

#include "kit/graphics/ModuleResources.h"

const ModuleResource* EditorResourceTable();
size_t EditorResourceCount();
