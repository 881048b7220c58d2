#pragma once
// The process-wide store of decoded editor images: each PNG resource is
// decoded once per process and shared by every editor of the module.
//
// Threads: [any]. The store has one lock, the image-cache lock, held while an
// image is looked up and decoded. Lock order: it is taken inside
// InstanceCreationLock and PluginMutex (plug-in construction loads images)
// and takes no lock itself but the resource registry's, so no path may take
// either of those while holding it.

#include <cstdint>
#include <memory>

#include "kit/graphics/RasterBitmap.h"

// The decoded PNG resource of that id in the module's resources, or nullptr
// when the module has no such resource or it does not decode. Either answer
// is remembered. Allocation failures pass on as std::bad_alloc and leave
// nothing remembered.
std::shared_ptr<const RasterBitmap> LoadEditorImage(void* moduleHandle, int32_t resourceId);

// How many resources the store has decoded (or failed to decode) so far.
int EditorImageDecodeCount();
