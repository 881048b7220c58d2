#include "vst3/VstRecords.h"

#include <cstring>

namespace
{
template <size_t N>
void CopyText(Steinberg::char8 (&field)[N], const char* text)
{
  std::memset(field, 0, N);
  for (size_t index = 0; text && index < N - 1 && text[index]; ++index)
    field[index] = text[index];
}
}

Steinberg::PFactoryInfo VstFactoryInfo(const char* vendor, const char* url, const char* email, Steinberg::int32 flags)
{
  Steinberg::PFactoryInfo info;
  std::memset(static_cast<void*>(&info), 0, sizeof(info));
  CopyText(info.vendor, vendor);
  CopyText(info.url, url);
  CopyText(info.email, email);
  info.flags = flags | Steinberg::PFactoryInfo::kUnicode;
  return info;
}

Steinberg::PClassInfo2 VstClassInfo(const Steinberg::TUID classId, Steinberg::int32 cardinality, const char* category,
                                    const char* name, Steinberg::uint32 classFlags, const char* subCategories,
                                    const char* vendor, const char* version, const char* sdkVersion)
{
  Steinberg::PClassInfo2 info;
  std::memset(static_cast<void*>(&info), 0, sizeof(info));
  std::memcpy(info.cid, classId, sizeof(Steinberg::TUID));
  info.cardinality = cardinality;
  info.classFlags = classFlags;
  CopyText(info.category, category);
  CopyText(info.name, name);
  CopyText(info.subCategories, subCategories);
  CopyText(info.vendor, vendor);
  CopyText(info.version, version);
  CopyText(info.sdkVersion, sdkVersion);
  return info;
}
