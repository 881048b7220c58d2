// The VST3 module's entry: the exported functions through which a host finds
// the plug-in factory, the module's two records, and the create callback that
// turns the host's instance requests into plug-in objects.
//
// Exports (nothing else leaves the module): GetPluginFactory, InitDll and
// ExitDll, and on Linux ModuleEntry and ModuleExit, which Linux hosts call in
// place of the latter two. Threads: a host may call any of them from any
// thread.

#include <mutex>
#include <new>

#include "kit/vst3/CPluginFactory.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "processor/MorvekLintora.h"
#include "processor/MorvekLintoraIdentity.h"
#include "vst3/VstRecords.h"

#include "vst3/ModuleHandle.h"

// The entries keep their plain names in the module's export table; everything
// else is hidden. Windows: the export table is vst3/MorvekLintora.def alone,
// which also drops the "@0" that 32-bit __stdcall names would carry. Linux:
// default visibility for these, vst3/exports.map for the rest.
#if defined(_WIN32)
#define MORVEK_EXPORT extern "C"
#else
#define MORVEK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace Steinberg;

namespace
{
constexpr char kMakerWebAddress[] = "https://www.morvek.example";
constexpr char kMakerSupportEmail[] = "support@morvek.example";

// The class id as four words in memory order; the last two are the two
// four-character codes, so their characters lie reversed in memory.
constexpr uint32 kClassIdWords[4] = {0xF2AEE70Du, 0x00DE4F4Eu, static_cast<uint32>(kPluginManufacturerCode),
                                      static_cast<uint32>(kPluginProductCode)};

// The byte form of the class id in the GUID layout: the first word
// little-endian, each half of the second word little-endian, the last two
// words big-endian so that the codes read in order.
void AssembleClassId(TUID classId)
{
  auto byteOf = [](uint32 word, int shift) { return static_cast<int8>(static_cast<uint8>(word >> shift)); };
  const uint32 first = kClassIdWords[0];
  const uint32 second = kClassIdWords[1];
  classId[0] = byteOf(first, 0);
  classId[1] = byteOf(first, 8);
  classId[2] = byteOf(first, 16);
  classId[3] = byteOf(first, 24);
  classId[4] = byteOf(second, 16);
  classId[5] = byteOf(second, 24);
  classId[6] = byteOf(second, 0);
  classId[7] = byteOf(second, 8);
  for (int word = 2; word < 4; ++word)
    for (int index = 0; index < 4; ++index)
      classId[4 * word + index] = byteOf(kClassIdWords[word], 24 - 8 * index);
}

// Built once per module load, by the first factory build.
PFactoryInfo gFactoryInfo;
bool gFactoryInfoBuilt = false;
PClassInfo2 gClassInfo;
bool gClassInfoBuilt = false;

// The module's own handle, as the loader gave it (Windows: the DLL entry;
// Linux: ModuleEntry).
void* gModuleHandle = nullptr;

FUnknown* CreateProcessorCallback(void* /*context*/)
{
  MorvekLintora* plugin = nullptr;
  try
  {
    plugin = CreatePluginInstance();
  }
  catch (...)
  {
    // Nothing may unwind into the host; the factory answers "no interface".
    return nullptr;
  }
  if (!plugin)
    return nullptr;
  return static_cast<Vst::IAudioProcessor*>(plugin);
}
}

MORVEK_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory()
{
  std::lock_guard<std::mutex> guard(FactoryPublicationLock());
  if (gPluginFactory && gPluginFactory->tryAddRef())
    return gPluginFactory;

  if (!gFactoryInfoBuilt)
  {
    gFactoryInfo = VstFactoryInfo(kPluginMakerName, kMakerWebAddress, kMakerSupportEmail, PFactoryInfo::kUnicode);
    gFactoryInfoBuilt = true;
  }
  CPluginFactory* factory = new (std::nothrow) CPluginFactory(gFactoryInfo);
  if (!factory)
    return nullptr;

  TUID classId;
  AssembleClassId(classId);
  gPluginFactory = factory;

  if (!gClassInfoBuilt)
  {
    gClassInfo = VstClassInfo(classId, PClassInfo::kManyInstances, kVstAudioEffectClass, kPluginEffectName,
                              Vst::kSimpleModeSupported, "Fx|Tools", nullptr, kPluginVersionText, "VST 3.5.2");
    gClassInfoBuilt = true;
  }
  factory->registerClass(&gClassInfo, CreateProcessorCallback, nullptr);
  return gPluginFactory;
}

void RecordModuleHandle(void* moduleHandle)
{
  gModuleHandle = moduleHandle;
}

MORVEK_EXPORT bool PLUGIN_API InitDll()
{
  PluginModuleHandle = gModuleHandle;
  return true;
}

MORVEK_EXPORT bool PLUGIN_API ExitDll()
{
  return true;
}

#if !defined(_WIN32)
MORVEK_EXPORT bool PLUGIN_API ModuleEntry(void* moduleHandle)
{
  RecordModuleHandle(moduleHandle);
  return InitDll();
}

MORVEK_EXPORT bool PLUGIN_API ModuleExit()
{
  return ExitDll();
}
#endif
