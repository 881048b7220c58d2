/*
 * Answers image requests from a map keyed by module handle and resource id; on a miss it finds the
 * PNG resource, decodes it and stores the outcome. The lock stays held through the decode, so two
 * threads asking for the same image cannot both decode it.
 */
#include "kit/graphics/EditorImageCache.h"

#include <map>
#include <mutex>
#include <utility>

#include "kit/core/KitTrace.h"
#include "kit/graphics/ModuleResources.h"
#include "kit/graphics/PngCodec.h"

namespace
{
struct ImageCache
{
  std::mutex lock;  // the image-cache lock
  std::map<std::pair<void*, int32_t>, std::shared_ptr<const RasterBitmap>> images;
  int decodeCount = 0;
};

ImageCache& TheImageCache()
{
  static ImageCache cache;
  return cache;
}
}

std::shared_ptr<const RasterBitmap> LoadEditorImage(void* moduleHandle, int32_t resourceId)
{
  ImageCache& cache = TheImageCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  const auto key = std::make_pair(moduleHandle, resourceId);
  if (auto found = cache.images.find(key); found != cache.images.end())
    return found->second;

  std::shared_ptr<RasterBitmap> image;
  const ModuleResource* resource = FindModuleResource(moduleHandle, "PNG", resourceId);
  if (!resource)
  {
    KitTrace("LoadEditorImage", "no PNG resource with this id");
  }
  else
  {
    auto decoded = std::make_shared<RasterBitmap>();
    if (DecodePng(resource->data, resource->size, *decoded))
      image = std::move(decoded);
    else
      KitTrace("LoadEditorImage", "PNG resource does not decode");
  }
  // After either failure the image is still null, and that null entry makes the next call return
  // early. An exception thrown before this point leaves map and count untouched.
  cache.images.emplace(key, image);
  ++cache.decodeCount;
  return image;
}

int EditorImageDecodeCount()
{
  ImageCache& cache = TheImageCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return cache.decodeCount;
}
