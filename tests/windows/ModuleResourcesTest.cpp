// The editor's images inside the Windows module, as the kit finds them
// through a module handle: resources of type "PNG" under the ids 101-109,
// each the bytes of its file in resources/img.

#include <cstdio>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "kit/graphics/ModuleResources.h"
#include "tests/vst3/Vst3HostHarness.h"

using namespace vst3_host;

namespace
{
std::vector<uint8_t> FileBytes(const std::string& path)
{
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  std::vector<uint8_t> bytes;
  if (!file)
    return bytes;
  uint8_t buffer[4096];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
    bytes.insert(bytes.end(), buffer, buffer + count);
  return bytes;
}
}

TEST(Win32ModuleResources, TheNineImagesAreResourcesOfTypePngUnderTheirIds)
{
  const struct
  {
    int id;
    const char* file;
  } images[] = {
    {101, "background.png"},      {102, "meter.png"},     {103, "onoff.png"},
    {104, "channel-selector.png"}, {105, "peak-rms-selector.png"}, {106, "gain-knob.png"},
    {107, "pan-knob.png"},        {108, "width-knob.png"}, {109, "peak-hold.png"},
  };
  void* module = LoadedModule::Get().Handle();
  for (const auto& image : images)
  {
    SCOPED_TRACE(image.file);
    const ModuleResource* resource = FindModuleResource(module, "PNG", image.id);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(FindModuleResource(module, "PNG", image.id), resource);  // found once, then kept
    const std::vector<uint8_t> expected = FileBytes(std::string(MORVEK_SOURCE_DIR "/resources/img/") + image.file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::vector<uint8_t>(resource->data, resource->data + resource->size), expected);
  }
}

TEST(Win32ModuleResources, OtherIdsTypesAndHandlesFindNothing)
{
  void* module = LoadedModule::Get().Handle();
  EXPECT_EQ(FindModuleResource(module, "PNG", 100), nullptr);
  EXPECT_EQ(FindModuleResource(module, "PNG", 110), nullptr);
  EXPECT_EQ(FindModuleResource(module, "BMP", 101), nullptr);
  EXPECT_EQ(FindModuleResource(module, "PNG", -1), nullptr);
  // An empty handle (a module whose entry never ran) and a handle that is no
  // loaded module find nothing, without touching what they point at.
  int notAModule = 0;
  EXPECT_EQ(FindModuleResource(nullptr, "PNG", 101), nullptr);
  EXPECT_EQ(FindModuleResource(&notAModule, "PNG", 101), nullptr);
}
