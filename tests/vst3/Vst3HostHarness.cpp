/*
 * Plays the host's part around a plug-in and records what the plug-in does with it. A factory from
 * LoadedModule feeds Instance, which creates one component from the class id that ClassId reads,
 * queries the same object for its other interfaces and keeps its handler attached until
 * destruction. Parameter changes sit in one queue per id, while ByteStream runs reads, writes and
 * seeks over a single shared position and can be set to deliver short or to fail. The remaining
 * helpers convert text and state doubles, and place text directly before a page that faults on
 * access.
 */
#include "tests/vst3/Vst3HostHarness.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vst3_host
{

LoadedModule& LoadedModule::Get()
{
  static LoadedModule module;
  return module;
}

// Looks the entry point up by name on every call and gives null when the symbol is absent. The
// caller owns the returned reference and releases it.
IPluginFactory* LoadedModule::NewFactoryReference() const
{
  using FactoryFunction = IPluginFactory* (PLUGIN_API*)();
  auto getFactory = reinterpret_cast<FactoryFunction>(Symbol("GetPluginFactory"));
  return getFactory ? getFactory() : nullptr;
}

tresult PLUGIN_API ComponentHandler::beginEdit(Vst::ParamID id)
{
  edits.push_back("begin " + std::to_string(id));
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(Vst::ParamID id, Vst::ParamValue value)
{
  char text[64];
  // Six significant digits keep the recorded text short and comparable: 0.8 gives "edit 8 0.8" for
  // id 8, and 0.12345678 would end in 0.123457.
  std::snprintf(text, sizeof(text), "edit %u %.6g", static_cast<unsigned>(id), value);
  edits.emplace_back(text);
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(Vst::ParamID id)
{
  edits.push_back("end " + std::to_string(id));
  return kResultOk;
}

tresult PLUGIN_API ParamQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
  if (index < 0 || index >= getPointCount())
    return kInvalidArgument;
  sampleOffset = mPoints[static_cast<size_t>(index)].first;
  value = mPoints[static_cast<size_t>(index)].second;
  return kResultOk;
}

tresult PLUGIN_API ParamQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
  // The size before the append is the new point's index. Points stay in the order they were added;
  // they are not sorted by offset.
  index = getPointCount();
  mPoints.emplace_back(sampleOffset, value);
  return kResultOk;
}

Vst::IParamValueQueue* PLUGIN_API ParamChanges::getParameterData(int32 index)
{
  return index >= 0 && index < getParameterCount() ? mQueues[static_cast<size_t>(index)].get() : nullptr;
}

// Keeps ids unique: a known id gets its existing queue back, so repeated Add calls for one
// parameter collect in one queue.
Vst::IParamValueQueue* PLUGIN_API ParamChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
  for (size_t queue = 0; queue < mQueues.size(); ++queue)
  {
    if (mQueues[queue]->getParameterId() == id)
    {
      index = static_cast<int32>(queue);
      return mQueues[queue].get();
    }
  }
  index = getParameterCount();
  // Each queue is allocated on its own, so pointers handed out earlier stay valid when the vector
  // grows; Clear ends them.
  mQueues.push_back(std::make_unique<ParamQueue>(id));
  return mQueues.back().get();
}

void ParamChanges::Add(Vst::ParamID id, double value, int32 offset)
{
  int32 index = 0;
  int32 point = 0;
  addParameterData(id, index)->addPoint(offset, value, point);
}

// Last means last added, not highest offset. A queue without points counts as no value, and *value
// is then left untouched.
bool ParamChanges::LastValue(Vst::ParamID id, double* value) const
{
  for (const auto& queue : mQueues)
  {
    if (queue->getParameterId() == id && !queue->Points().empty())
    {
      *value = queue->Points().back().second;
      return true;
    }
  }
  return false;
}

tresult PLUGIN_API ByteStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  if (numBytesRead)
    *numBytesRead = 0;
  if (mFailing || numBytes < 0)
    return kResultFalse;
  // The limit applies to the whole request, which is not trimmed to fit: with a limit of 10 at
  // position 8, reading 2 bytes passes and reading 4 fails.
  const bool fails = mFailAt >= 0 && mPosition + numBytes > mFailAt;
  if (fails && !mFailureClaimsBytes)
    return kResultFalse;
  int64 available = static_cast<int64>(mBytes.size()) - mPosition;
  // A seek may have gone past the end, which makes available negative; the clamp turns that into a
  // read of nothing.
  int64 count = std::min<int64>(numBytes, std::max<int64>(available, 0));
  if (mChunk > 0 && !fails)
    count = std::min<int64>(count, mChunk);
  if (count > 0)
    std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(count));
  mPosition += count;
  // A failure that claims bytes reports the full request, even if fewer were copied, and still
  // returns kResultFalse below.
  if (numBytesRead)
    *numBytesRead = fails ? numBytes : static_cast<int32>(count);
  if (fails)
    return kResultFalse;
  // With a chunk size set, a short read is a success, even one of 0 bytes at the end. Without one,
  // a short read copies what is there but returns kResultFalse and does not count as delivered.
  const bool ok = count == numBytes || mChunk > 0;
  if (ok)
    mDelivered += count;
  return ok ? kResultOk : kResultFalse;
}

tresult PLUGIN_API ByteStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (numBytesWritten)
    *numBytesWritten = 0;
  if (mFailing || numBytes < 0)
    return kResultFalse;
  const bool fails = mFailAt >= 0 && mPosition + numBytes > mFailAt;
  if (fails && !mFailureClaimsBytes)
    return kResultFalse;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Grows only when the write passes the end, so overwriting in the middle keeps the tail. A gap
  // left by seeking past the end is filled with zeros.
  if (static_cast<int64>(mBytes.size()) < mPosition + numBytes)
    mBytes.resize(static_cast<size_t>(mPosition + numBytes));
  std::memcpy(mBytes.data() + mPosition, bytes, static_cast<size_t>(numBytes));
  mPosition += numBytes;
  if (numBytesWritten)
    *numBytesWritten = numBytes;
  return fails ? kResultFalse : kResultOk;
}

tresult PLUGIN_API ByteStream::seek(int64 pos, int32 mode, int64* result)
{
  const int64 base = mode == kIBSeekCur ? mPosition : (mode == kIBSeekEnd ? static_cast<int64>(mBytes.size()) : 0);
  // Clamped at the start but not at the end.
  mPosition = std::max<int64>(base + pos, 0);
  if (result)
    *result = mPosition;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::tell(int64* pos)
{
  if (pos)
    *pos = mPosition;
  return kResultOk;
}

Instance::Instance(IPluginFactory* factory)
{
  const std::vector<uint8_t> cid = ClassId(factory);
  void* object = nullptr;
  if (factory->createInstance(reinterpret_cast<const char*>(cid.data()), Vst::IComponent::iid, &object) != kResultOk)
    throw std::runtime_error("createInstance failed");
  component = static_cast<Vst::IComponent*>(object);
  // Each successful query adds a reference to the one from createInstance, hence the four releases
  // in the destructor.
  component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
  component->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
  component->queryInterface(Vst::IUnitInfo::iid, reinterpret_cast<void**>(&units));
  if (!processor || !controller || !units)
    throw std::runtime_error("a face is missing");
  component->initialize(nullptr);
  controller->setComponentHandler(&handler);
}

Instance::~Instance()
{
  // The handler is a member without real reference counting, so the plug-in must let go of it
  // before it is destroyed.
  controller->setComponentHandler(nullptr);
  component->terminate();
  units->release();
  controller->release();
  processor->release();
  component->release();
}

std::vector<uint8_t> ClassId(IPluginFactory* factory)
{
  PClassInfo info;
  factory->getClassInfo(0, &info);
  // Copied by size, not as a string, because an id may contain zero bytes.
  return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(info.cid),
                              reinterpret_cast<const uint8_t*>(info.cid) + sizeof(TUID));
}

std::string ToUtf8(const char16* text)
{
  std::string result;
  // Stops at the terminator or after 128 units, and narrows each unit to one char, so only ASCII
  // text comes through unchanged.
  for (int index = 0; index < 128 && text[index]; ++index)
    result.push_back(static_cast<char>(text[index]));
  return result;
}

GuardedText::GuardedText(const std::vector<char16>& units)
{
  const size_t bytes = units.size() * sizeof(char16);
#if defined(_WIN32)
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
#else
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
  // Rounds up to whole pages. With 4096-byte pages, 5 units take 10 bytes: readable is 4096,
  // mLength 8192, and the text starts at offset 4086, ending exactly where the guard page begins.
  const size_t readable = (bytes + page - 1) / page * page;
  mLength = readable + page;
#if defined(_WIN32)
  mMapping = VirtualAlloc(nullptr, mLength, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  DWORD previous = 0;
  if (!mMapping || !VirtualProtect(static_cast<char*>(mMapping) + readable, page, PAGE_NOACCESS, &previous))
    throw std::runtime_error("no guarded page");
#else
  mMapping = mmap(nullptr, mLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mMapping == MAP_FAILED || mprotect(static_cast<char*>(mMapping) + readable, page, PROT_NONE) != 0)
    throw std::runtime_error("no guarded page");
#endif
  mText = reinterpret_cast<char16*>(static_cast<char*>(mMapping) + readable - bytes);
  std::memcpy(mText, units.data(), bytes);
}

GuardedText::~GuardedText()
{
#if defined(_WIN32)
  VirtualFree(mMapping, 0, MEM_RELEASE);
#else
  munmap(mMapping, mLength);
#endif
}

std::vector<char16> ToUtf16(const char* text)
{
  std::vector<char16> result;
  for (; *text; ++text)
    result.push_back(static_cast<char16>(*text));
  // The terminator is part of the result, so "-6" gives three units.
  result.push_back(0);
  return result;
}

void PutStateDouble(std::vector<uint8_t>& bytes, double value)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  // Shifting makes the byte order independent of the machine: 1.0 gives six zero bytes, then 0xF0
  // and 0x3F.
  for (int byte = 0; byte < 8; ++byte)
    bytes.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
}

// Inverse of PutStateDouble; needs eight readable bytes, with no alignment required.
double StateDoubleAt(const uint8_t* bytes)
{
  uint64_t bits = 0;
  for (int byte = 0; byte < 8; ++byte)
    bits |= static_cast<uint64_t>(bytes[byte]) << (8 * byte);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

}  // namespace vst3_host
