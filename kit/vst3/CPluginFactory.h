#pragma once
// The VST3 plug-in factory of a module: it keeps the factory record and the
// registered classes, answers the host's class queries (8-bit and Unicode
// forms) and creates instances.
//
// Threads: [any]. The reference count changes atomically; the module-wide
// pointer gPluginFactory is read and written only under FactoryPublicationLock,
// so that a host that asks for the factory while another thread lets go of its
// last reference gets either the living factory or a new one, never a dying one.

#include <atomic>
#include <mutex>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace Steinberg
{

// A class's create function: a new object with one reference, as FUnknown, or
// nullptr. It must not throw.
using CreateInstanceFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3
{
public:
  // Copies the record and starts with one reference.
  explicit CPluginFactory(const PFactoryInfo& info);
  virtual ~CPluginFactory();

  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // Copies the record (and derives its Unicode form). False when the record or
  // the function is missing or no memory could be had.
  bool registerClass(const PClassInfo2* info, CreateInstanceFunction createFunction, void* context);

  // Adds a reference unless the last one has already been released; the
  // module's factory export uses it to pick up the living factory.
  bool tryAddRef();

  // FUnknown
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;

  // IPluginFactory
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
  int32 PLUGIN_API countClasses() override;
  // The first fields of the class record (cid, cardinality, category, name).
  tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
  // No class matching cid, no object, or no such interface: *obj cleared and
  // kNoInterface; a new object is released again then.
  tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;

  // IPluginFactory2
  tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;

  // IPluginFactory3
  tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult PLUGIN_API setHostContext(FUnknown* context) override;

private:
  struct ClassEntry
  {
    PClassInfo2 info;
    PClassInfoW unicodeInfo;
    CreateInstanceFunction createFunction;
    void* context;
  };

  const ClassEntry* EntryAt(int32 index) const;

  std::atomic<int32> mRefCount{1};
  PFactoryInfo mFactoryInfo;
  std::vector<ClassEntry> mClasses;
};

// The factory that the module handed out, or nullptr. Cleared by the factory's
// destructor when it names that factory. Guarded by FactoryPublicationLock().
extern CPluginFactory* gPluginFactory;
std::mutex& FactoryPublicationLock();

}  // namespace Steinberg
