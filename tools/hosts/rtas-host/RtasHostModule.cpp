/*
 * Loads a plug-in module, resolves its entries by name and obtains from one of them the face
 * through which the host drives it. A LoadedModule owns the library handle from construction to
 * destruction, while opening and closing the module are separate calls left to its user. The
 * helpers pick an effect type by channel count and copy a process's settings into a chunk buffer.
 */
#include "tools/hosts/rtas-host/RtasHostModule.h"

#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace rtas_host
{
namespace
{
// The platform's module loader: the only place that differs per system.
void* LoadModule(const std::string& path, std::string* error)
{
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module)
    *error = "LoadLibrary failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
#else
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the module's symbols from resolving those of libraries loaded later.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module)
    *error = dlerror();
  return module;
#endif
}

void* FindEntry(void* module, const char* name)
{
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
#else
  return dlsym(module, name);
#endif
}

void UnloadModule(void* module)
{
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(module));
#else
  dlclose(module);
#endif
}
}

const std::vector<std::string>& EntryNames()
{
  static const std::vector<std::string> names = {"NewPlugIn", "_PI_GetRoutineDescriptor", "WinPlugInOpen",
                                                 "WinPlugInClose"};
  return names;
}

LoadedModule::LoadedModule(const std::string& path) : mPath(path)
{
  std::string error;
  mHandle = LoadModule(path, &error);
  if (!mHandle)
    throw std::runtime_error("cannot load " + path + ": " + error);
  for (const std::string& name : EntryNames())
  {
    if (!FindEntry(mHandle, name.c_str()))
    {
      // A constructor that throws never reaches its destructor, so each failure after loading must
      // unload by hand.
      UnloadModule(mHandle);
      throw std::runtime_error(path + " lacks the entry " + name);
    }
  }
  mOpen = reinterpret_cast<int16_t (*)()>(FindEntry(mHandle, "WinPlugInOpen"));
  mClose = reinterpret_cast<int16_t (*)()>(FindEntry(mHandle, "WinPlugInClose"));
  auto describe = reinterpret_cast<void* (*)(int32_t)>(FindEntry(mHandle, "_PI_GetRoutineDescriptor"));
  mFace = static_cast<ModuleFace*>(describe(kModuleFaceSelector));
  if (!mFace)
  {
    UnloadModule(mHandle);
    throw std::runtime_error(path + " answers no module face");
  }
}

// Unloading invalidates the face and both entry pointers, so objects whose code lives in the
// module must be gone by then. Close is not called here.
LoadedModule::~LoadedModule()
{
  UnloadModule(mHandle);
}

int16_t LoadedModule::Open()
{
  return mOpen();
}

int16_t LoadedModule::Close()
{
  return mClose();
}

EffectTypeFace* TypeForChannels(GroupFace& group, int32_t channels)
{
  // The host's stem formats of a mono and a stereo layout.
  const int32_t stemFormat = channels == 1 ? 0 : (channels == 2 ? 1 : -2);
  for (int32_t index = 0; index < group.EffectTypeCount(); ++index)
  {
    EffectTypeFace* type = group.EffectTypeAt(index);
    if (type && type->InputStemFormat() == stemFormat && type->OutputStemFormat() == stemFormat)
      return type;
  }
  return nullptr;
}

// The size is raised to at least the header's, then rounded up to whole words: 160 bytes take 40
// words, 161 take 41. The word count reads mSize, so that member must be declared before mWords.
HostChunk::HostChunk(int32_t size, int32_t chunkType)
  : mSize(size < kChunkHeaderSize ? kChunkHeaderSize : size)
  , mWords(static_cast<size_t>((mSize + 3) / 4), 0)
{
  std::memset(Bytes(), kHeaderFill, kChunkHeaderSize);
  Header()->size = 0;
  Header()->chunkType = chunkType;
}

// The size is asked first because it fixes the buffer the process then fills. Either refusal
// throws, so a returned chunk was reported as filled.
HostChunk ReadChunk(ProcessFace& process, int32_t chunkType)
{
  int32_t size = 0;
  if (process.GetChunkSize(chunkType, &size) != kNoError)
    throw std::runtime_error("the process names no size for the chunk");
  HostChunk chunk(size, chunkType);
  if (process.GetChunk(chunkType, chunk.Header()) != kNoError)
    throw std::runtime_error("the process gives no chunk");
  return chunk;
}
}  // namespace rtas_host
