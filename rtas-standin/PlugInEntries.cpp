/*
 * Opens and closes the module by counting: the first open builds the group through NewPlugIn, the
 * last close deletes it. The group pointer and the count share one lock, and the host reaches both
 * through the static module face.
 */
#include "rtas-standin/PlugInEntries.h"

#include <mutex>

#include "rtas-standin/CCustomView.h"
#include "rtas-standin/CDAEError.h"
#include "rtas-standin/CEffectGroup.h"
#include "rtas-standin/CEffectProcess.h"
#include "rtas-standin/LibraryRecord.h"

using namespace rtas_host;

namespace
{
// Recursive because WinPlugInOpen holds it while NewPlugIn locks it again on the same thread.
std::recursive_mutex gOpenLock;
CEffectGroup* gModuleGroup = nullptr;
int32_t gOpenCount = 0;

// Deletes the module's group and forgets what its initialisation registered.
void DeleteModuleGroup()
{
  delete gModuleGroup;
  gModuleGroup = nullptr;
  ClearViewCreators();
}

class Module final : public ModuleFace
{
public:
  GroupFace* Group() override
  {
    std::lock_guard<std::recursive_mutex> guard(gOpenLock);
    // The count is still 0 while InitGroup runs, so the host sees no group yet, whereas
    // ModuleGroup already answers it.
    return gOpenCount > 0 ? gModuleGroup : nullptr;
  }
  int32_t OpenCount() const override
  {
    std::lock_guard<std::recursive_mutex> guard(gOpenLock);
    return gOpenCount;
  }
  void SetHostQuantum(int32_t frames) override { SetHostQuantumFrames(frames); }
  // The leading :: picks the global function; without it the method would call itself.
  void* AttachedModuleHandle() const override { return ::AttachedModuleHandle(); }
  int32_t RecordedCallCount() const override { return library_record::CallCount(); }
  const char* RecordedCall(int32_t index) const override { return library_record::CallAt(index); }
  void ClearRecord() override { library_record::Clear(); }
};

Module gModule;
}

CEffectGroup* ModuleGroup()
{
  std::lock_guard<std::recursive_mutex> guard(gOpenLock);
  return gModuleGroup;
}

RTAS_LIBRARY_ENTRY int16_t NewPlugIn(uint32_t /*unused*/)
{
  std::lock_guard<std::recursive_mutex> guard(gOpenLock);
  // A group from an earlier call that no open took is not kept twice.
  DeleteModuleGroup();
  try
  {
    // Stored before InitGroup, so a group whose initialisation throws is still held here and
    // WinPlugInOpen can delete it.
    gModuleGroup = MakeEffectGroup();
    if (!gModuleGroup)
      return kNoGroupError;
    gModuleGroup->InitGroup();
    return kNoError;
  }
  catch (const CDAEError& error)
  {
    return error.Code();
  }
  catch (...)
  {
    return kUnknownError;
  }
}

RTAS_LIBRARY_ENTRY void* _PI_GetRoutineDescriptor(int32_t selector)
{
  // Cast to ModuleFace before it becomes void*, so that the host can cast the pointer back to
  // exactly that type.
  return selector == kModuleFaceSelector ? static_cast<ModuleFace*>(&gModule) : nullptr;
}

RTAS_LIBRARY_ENTRY int16_t WinPlugInOpen(void)
{
  std::lock_guard<std::recursive_mutex> guard(gOpenLock);
  if (gOpenCount > 0)
  {
    ++gOpenCount;
    return kNoError;
  }
  const int16_t result = NewPlugIn(0);
  if (result != kNoError)
  {
    DeleteModuleGroup();
    return result;
  }
  gOpenCount = 1;
  return kNoError;
}

RTAS_LIBRARY_ENTRY int16_t WinPlugInClose(void)
{
  std::lock_guard<std::recursive_mutex> guard(gOpenLock);
  // A surplus close succeeds and leaves the count at 0 instead of taking it negative.
  if (gOpenCount == 0)
    return kNoError;
  // Two opens need two closes: the count goes 2, 1, 0, and the group goes at 0.
  if (--gOpenCount == 0)
    DeleteModuleGroup();
  return kNoError;
}
