#pragma once
// A small VST3 host for tests: loads the built module as a host of the
// platform does (dlopen and ModuleEntry on Linux, LoadedModulePosix.cpp;
// LoadLibrary and InitDll on Windows, LoadedModuleWin.cpp), creates instances
// through its factory, and supplies the host-side objects that plug-ins talk
// to (parameter change lists, a byte stream, a component handler).
// Everything stays on the calling thread.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"

namespace vst3_host
{
using namespace Steinberg;

// The built module, loaded once per test executable and kept loaded.
class LoadedModule
{
public:
  static LoadedModule& Get();
  void* Symbol(const char* name) const;
  IPluginFactory* NewFactoryReference() const;  // GetPluginFactory()
  const std::string& Path() const { return mPath; }
  void* Handle() const { return mHandle; }  // the loader's handle: on Windows the module's HMODULE
  // The names in the module's table of exported symbols.
  std::set<std::string> ExportedNames() const;

private:
  LoadedModule();
  std::string mPath;
  void* mHandle = nullptr;
};

// Host-side objects live on the stack of a test; their reference counts are
// not used.
template <class Interface>
class StackObject : public Interface
{
public:
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
  {
    if (FUnknownPrivate::iidEqual(iid, Interface::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
      *obj = static_cast<Interface*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }
};

class ParamQueue final : public StackObject<Vst::IParamValueQueue>
{
public:
  explicit ParamQueue(Vst::ParamID id) : mId(id) { mPoints.reserve(16); }
  Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
  tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override;
  const std::vector<std::pair<int32, double>>& Points() const { return mPoints; }

private:
  Vst::ParamID mId;
  std::vector<std::pair<int32, double>> mPoints;
};

class ParamChanges : public StackObject<Vst::IParameterChanges>
{
public:
  int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }
  Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
  Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override;
  // Test side: one point at offset 0, or several.
  void Add(Vst::ParamID id, double value, int32 offset = 0);
  // The last value reported for id, or false.
  bool LastValue(Vst::ParamID id, double* value) const;
  void Clear() { mQueues.clear(); }

private:
  std::vector<std::unique_ptr<ParamQueue>> mQueues;
};

// A byte stream over a vector; reads hand out at most chunk bytes per call
// (0 = all), and a failing stream refuses every read and write. A stream
// that fails after some bytes refuses every read and write beyond them, and
// when it also claims bytes it still copies them and reports them done.
class ByteStream : public StackObject<IBStream>
{
public:
  ByteStream() = default;
  explicit ByteStream(std::vector<uint8_t> bytes, int32 chunk = 0) : mBytes(std::move(bytes)), mChunk(chunk) {}
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
  tresult PLUGIN_API tell(int64* pos) override;
  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  // Bytes handed out by reads that answered kResultOk.
  int64 BytesDelivered() const { return mDelivered; }
  void SetFailing(bool failing) { mFailing = failing; }
  void SetFailingAfter(int64 bytes, bool claimsBytes)
  {
    mFailAt = bytes;
    mFailureClaimsBytes = claimsBytes;
  }

private:
  std::vector<uint8_t> mBytes;
  int32 mChunk = 0;
  int64 mPosition = 0;
  bool mFailing = false;
  int64 mFailAt = -1;
  bool mFailureClaimsBytes = false;
  int64 mDelivered = 0;
};

// UTF-16 text at the very end of a readable page, the next page unmapped: a
// read past the last unit faults at once, in every build.
class GuardedText
{
public:
  explicit GuardedText(const std::vector<char16>& units);
  ~GuardedText();
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;
  char16* Data() { return mText; }

private:
  void* mMapping = nullptr;
  size_t mLength = 0;
  char16* mText = nullptr;
};

// Keeps the edits that the plug-in reports, as "begin 8", "edit 8 0.8", "end 8".
class ComponentHandler : public StackObject<Vst::IComponentHandler>
{
public:
  tresult PLUGIN_API beginEdit(Vst::ParamID id) override;
  tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override;
  tresult PLUGIN_API endEdit(Vst::ParamID id) override;
  tresult PLUGIN_API restartComponent(int32 flags) override
  {
    restartFlags.push_back(flags);
    return kResultOk;
  }
  std::vector<int32> restartFlags;
  std::vector<std::string> edits;
};

// One plug-in instance through the three faces a host uses. Initialised,
// with a component handler; released at the end of its scope.
class Instance
{
public:
  explicit Instance(IPluginFactory* factory);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  Vst::IComponent* component = nullptr;
  Vst::IAudioProcessor* processor = nullptr;
  Vst::IEditController* controller = nullptr;
  Vst::IUnitInfo* units = nullptr;
  ComponentHandler handler;
};

// The class id of the plug-in's one class, as the factory reports it.
std::vector<uint8_t> ClassId(IPluginFactory* factory);
std::string ToUtf8(const char16* text);
std::vector<char16> ToUtf16(const char* text);
// A double as a saved state holds it: its eight bytes, least significant first.
void PutStateDouble(std::vector<uint8_t>& bytes, double value);
double StateDoubleAt(const uint8_t* bytes);
}  // namespace vst3_host
