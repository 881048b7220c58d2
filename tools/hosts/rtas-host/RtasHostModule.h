#pragma once
// Our RTAS host's side of a module: loads it as the host loads a plug-in
// module, finds its four entries by name, and reaches the group, effect
// types and processes through the module face (rtas-standin/HostFaces.h).
// Used by the rtas-host program and by the tests that drive the module.
//
// Threads: the host's main thread, except where a face says otherwise.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtas-standin/HostFaces.h"

namespace rtas_host
{
// The module, loaded for the lifetime of the object.
class LoadedModule
{
public:
  // Throws std::runtime_error when the module cannot be loaded or lacks an entry.
  explicit LoadedModule(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::string& Path() const { return mPath; }
  // The open and close procedures.
  int16_t Open();
  int16_t Close();
  ModuleFace& Face() const { return *mFace; }

private:
  std::string mPath;
  void* mHandle = nullptr;
  int16_t (*mOpen)() = nullptr;
  int16_t (*mClose)() = nullptr;
  ModuleFace* mFace = nullptr;
};

// The names of the module's entries, as the host looks them up.
const std::vector<std::string>& EntryNames();

// Lets go of a process when the handle goes.
struct ProcessRelease
{
  void operator()(ProcessFace* process) const
  {
    if (process)
      process->Release();
  }
};
using ProcessHandle = std::unique_ptr<ProcessFace, ProcessRelease>;

// The group's effect type whose stem formats are those of this many channels
// in and out (1: mono, 2: stereo), or none.
EffectTypeFace* TypeForChannels(GroupFace& group, int32_t channels);

// A settings chunk as the host keeps one: allocated at the size the plug-in
// names, its header filled with the host's own words and the chunk type.
class HostChunk
{
public:
  static constexpr uint8_t kHeaderFill = 0xA5;
  HostChunk(int32_t size, int32_t chunkType);
  ChunkHeader* Header() { return reinterpret_cast<ChunkHeader*>(mWords.data()); }
  const ChunkHeader* Header() const { return reinterpret_cast<const ChunkHeader*>(mWords.data()); }
  int32_t Size() const { return mSize; }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(mWords.data()); }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(mWords.data()); }
  // The data behind the header.
  uint8_t* Data() { return Bytes() + kChunkHeaderSize; }
  const uint8_t* Data() const { return Bytes() + kChunkHeaderSize; }

private:
  int32_t mSize;
  std::vector<int32_t> mWords;  // int32 words, so the header is aligned
};

// The process's settings chunk of that type, read as the host reads one:
// size, then the chunk. Throws std::runtime_error when the process refuses.
HostChunk ReadChunk(ProcessFace& process, int32_t chunkType);
}  // namespace rtas_host
