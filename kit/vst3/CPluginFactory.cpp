/*
 * Keeps a module's factory record and its registered classes, and makes plug-in objects from them
 * on request. registerClass fills mClasses; the class queries and createInstance only read it, by
 * index or by class id. An atomic reference count governs the factory's life, and its destructor
 * withdraws the module-wide pointer under the publication lock.
 */
#include "kit/vst3/CPluginFactory.h"

#include <cstring>
#include <new>

namespace Steinberg
{

CPluginFactory* gPluginFactory = nullptr;

std::mutex& FactoryPublicationLock()
{
  // A function-local static is built at its first use, so the lock also works for a caller that
  // runs during static initialisation.
  static std::mutex lock;
  return lock;
}

CPluginFactory::CPluginFactory(const PFactoryInfo& info)
{
  std::memcpy(&mFactoryInfo, &info, sizeof(PFactoryInfo));
}

CPluginFactory::~CPluginFactory()
{
  std::lock_guard<std::mutex> guard(FactoryPublicationLock());
  // By now the pointer may name a newer factory, which has to stay published.
  if (gPluginFactory == this)
    gPluginFactory = nullptr;
}

// Nothing guards mClasses, so registration has to be over before other threads use the factory.
bool CPluginFactory::registerClass(const PClassInfo2* info, CreateInstanceFunction createFunction, void* context)
{
  if (!info || !createFunction)
    return false;
  try
  {
    ClassEntry entry{};
    std::memcpy(&entry.info, info, sizeof(PClassInfo2));
    entry.unicodeInfo.fromAscii(entry.info);
    entry.createFunction = createFunction;
    entry.context = context;
    mClasses.push_back(entry);
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  return true;
}

bool CPluginFactory::tryAddRef()
{
  int32 count = mRefCount.load(std::memory_order_relaxed);
  // A failed exchange loads the current count into count, so the loop tests it again. Once it
  // reads 0 the object is being destroyed, and a plain addRef would hand out a dying factory.
  while (count > 0)
    if (mRefCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
      return true;
  return false;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid)
      || FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
  {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
  return static_cast<uint32>(mRefCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 PLUGIN_API CPluginFactory::release()
{
  // The count is kept in a local because the object is gone after the delete.
  const int32 remaining = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (remaining == 0)
    delete this;
  return static_cast<uint32>(remaining > 0 ? remaining : 0);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
    return kInvalidArgument;
  std::memcpy(info, &mFactoryInfo, sizeof(PFactoryInfo));
  return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

const CPluginFactory::ClassEntry* CPluginFactory::EntryAt(int32 index) const
{
  // The pointer goes into the vector and stays good only until the next registration.
  return index >= 0 && index < static_cast<int32>(mClasses.size()) ? &mClasses[static_cast<size_t>(index)] : nullptr;
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  const ClassEntry* entry = EntryAt(index);
  if (!info || !entry)
    return kInvalidArgument;
  // The basic record is the leading part of the extended one.
  static_assert(sizeof(PClassInfo) <= sizeof(PClassInfo2));
  std::memcpy(static_cast<void*>(info), &entry->info, sizeof(PClassInfo));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  const ClassEntry* entry = EntryAt(index);
  if (!info || !entry)
    return kInvalidArgument;
  std::memcpy(info, &entry->info, sizeof(PClassInfo2));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  const ClassEntry* entry = EntryAt(index);
  if (!info || !entry)
    return kInvalidArgument;
  std::memcpy(info, &entry->unicodeInfo, sizeof(PClassInfoW));
  return kResultOk;
}

tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown* /*context*/)
{
  return kNotImplemented;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid)
    return kNoInterface;
  for (const ClassEntry& entry : mClasses)
  {
    // cid is compared as the raw bytes of a TUID, not as text. Duplicates are not refused at
    // registration, so the first entry with a matching id wins.
    if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
      continue;
    FUnknown* instance = entry.createFunction(entry.context);
    if (!instance)
      return kNoInterface;
    const tresult result = instance->queryInterface(iid, obj);
    // On success the host's interface now holds the only reference; on failure
    // this release destroys the new object.
    instance->release();
    if (result != kResultOk || !*obj)
    {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

}  // namespace Steinberg
