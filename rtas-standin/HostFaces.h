#pragma once
// What a host reaches of an RTAS module built on the stand-in library. The
// module hands out its module face through _PI_GetRoutineDescriptor; the
// group, its effect types, their processes, host controls and views hang
// off it. Only plain types cross, so a host built apart from the module
// (with a runtime and a heap of its own) can drive it: the module makes and
// deletes every object, and every text stays owned by the object that
// answers it.
//
// Threads: the host's main thread for everything but RenderBlock, which is
// the audio thread's; MoveControl may come from either.

#include <cstddef>
#include <cstdint>

namespace rtas_host
{
// _PI_GetRoutineDescriptor(kModuleFaceSelector) answers the ModuleFace.
inline constexpr int32_t kModuleFaceSelector = 0x686F7374;  // 'host'

// Results of the library's calls.
inline constexpr int16_t kNoError = 0;
inline constexpr int16_t kNoGroupError = -7003;   // the plug-in made no group
inline constexpr int16_t kUnknownError = -7401;   // any failure that is not a library error
inline constexpr int16_t kChunkError = -7157;     // no such chunk, or a chunk that cannot be made

// A control value, as the host stores and automates it: a whole number from
// -kControlValueLimit to +kControlValueLimit spanning the control's range.
inline constexpr int32_t kControlValueLimit = 2147483647;

enum ControlKind : int32_t
{
  kOnOffControl = 1,
  kListControl = 2,
  kDiscreteControl = 3,
  kLinearControl = 4,
};

// A settings chunk as the host holds it: this header, then the plug-in's
// data. The host allocates the chunk at the size the plug-in names, fills in
// the chunk type and keeps the rest of the header.
struct ChunkHeader
{
  int32_t size;            // the whole chunk in bytes, header included; written by the plug-in
  int32_t hostWords[4];    // the host's
  int32_t chunkType;       // offset 20
  int32_t moreHostWords[8];  // the host's
};
inline constexpr int32_t kChunkHeaderSize = 56;
static_assert(sizeof(ChunkHeader) == kChunkHeaderSize, "the chunk's data starts at offset 56");
static_assert(offsetof(ChunkHeader, chunkType) == 20, "the chunk type lies at offset 20");

class ControlFace
{
public:
  virtual int32_t Id() const = 0;
  // The names, longest first, separated by line feeds.
  virtual const char* Names() const = 0;
  virtual int32_t Kind() const = 0;
  virtual bool IsAutomatable() const = 0;
  virtual int32_t DefaultControlValue() const = 0;
  // On/off, list and discrete controls: the whole numbers they take. 0 for a linear one.
  virtual int32_t DiscreteMinimum() const = 0;
  virtual int32_t DiscreteMaximum() const = 0;
  virtual int32_t DiscreteDefault() const = 0;
  virtual int32_t DiscreteFromControlValue(int32_t controlValue) const = 0;
  virtual int32_t ControlValueFromDiscrete(int32_t discrete) const = 0;
  // List controls: the item texts; none for the others.
  virtual int32_t ItemCount() const = 0;
  virtual const char* ItemText(int32_t item) const = 0;
  // Linear controls: the range, step and default. 0 for the others.
  virtual double ContinuousMinimum() const = 0;
  virtual double ContinuousMaximum() const = 0;
  virtual double ContinuousStep() const = 0;
  virtual double ContinuousDefault() const = 0;
  virtual double ContinuousFromControlValue(int32_t controlValue) const = 0;
  virtual int32_t ControlValueFromContinuous(double continuous) const = 0;

protected:
  ~ControlFace() = default;
};

class ViewFace
{
public:
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool IsOpen() const = 0;

protected:
  ~ViewFace() = default;
};

class ProcessFace
{
public:
  // The host lets go of the process: the module deletes it, its view included.
  virtual void Release() = 0;
  virtual int32_t TypeId() const = 0;
  virtual int32_t InputCount() const = 0;
  virtual int32_t OutputCount() const = 0;

  // The library initialises the process at the host's sample rate. Once it
  // has succeeded, later calls change nothing; one that fails leaves the
  // process as it was. Answers kNoError or the failure's code.
  virtual int16_t Initialize(double sampleRate) = 0;
  // [audio] One block of InputCount() inputs and OutputCount() outputs of
  // frames samples each; outputs may be the inputs. Before Initialize the
  // outputs come out silent.
  virtual void RenderBlock(float* const* inputs, float* const* outputs, int32_t frames) = 0;

  // Host controls, counted from 1; 0 and beyond the count are none.
  virtual int32_t ControlCount() const = 0;
  virtual const ControlFace* ControlAt(int32_t index) const = 0;
  virtual int32_t MasterBypassControl() const = 0;
  virtual int32_t ControlValue(int32_t index) const = 0;
  // A user's or the automation's move of a control; the plug-in applies it.
  // False for no such control.
  virtual bool MoveControl(int32_t index, int32_t controlValue) = 0;
  // Whether the plug-in holds the control touched (its editor is editing it).
  virtual bool IsControlTouched(int32_t index) const = 0;
  // How often the plug-in has reported that its settings changed as a whole.
  virtual int32_t SettingsChangeCount() const = 0;

  // Settings chunks; each answers kNoError or kChunkError. Chunk numbers count from 1.
  virtual int16_t GetChunkCount(int32_t* count) = 0;
  virtual int16_t GetChunkType(int32_t chunkNumber, int32_t* chunkType) = 0;
  virtual int16_t GetChunkSize(int32_t chunkType, int32_t* size) = 0;
  virtual int16_t GetChunk(int32_t chunkType, ChunkHeader* chunk) = 0;
  virtual int16_t SetChunk(int32_t chunkType, const ChunkHeader* chunk) = 0;
  virtual int16_t CompareChunk(int32_t chunkType, const ChunkHeader* chunk, bool* equal) = 0;

  // The plug-in's custom view, open in the host's window (null where the
  // platform needs none); the same view while it stays open. None when the
  // plug-in has no view or it cannot open.
  virtual ViewFace* OpenCustomView(void* parentWindow) = 0;
  virtual void CloseCustomView() = 0;

protected:
  ~ProcessFace() = default;
};

class EffectTypeFace
{
public:
  virtual int32_t TypeId() const = 0;
  virtual int32_t ProductCode() const = 0;
  virtual int32_t Category() const = 0;
  virtual const char* TypeNames() const = 0;
  virtual int32_t SupportMask() const = 0;
  virtual int32_t InputStemFormat() const = 0;
  virtual int32_t OutputStemFormat() const = 0;
  virtual int32_t ThirdStemValue() const = 0;
  virtual int32_t TypeGestaltCount() const = 0;
  virtual int32_t TypeGestaltAt(int32_t index) const = 0;
  // A new process of this type, made by the type's process creator; none
  // when the creator made none or failed.
  virtual ProcessFace* NewProcess() = 0;

protected:
  ~EffectTypeFace() = default;
};

class GroupFace
{
public:
  virtual const char* MakerNames() const = 0;
  virtual int32_t MakerCode() const = 0;
  virtual const char* ProductNames() const = 0;
  virtual int32_t ProductVersion() const = 0;
  virtual int32_t GroupGestaltCount() const = 0;
  virtual int32_t GroupGestaltAt(int32_t index) const = 0;
  virtual int32_t EffectTypeCount() const = 0;
  virtual EffectTypeFace* EffectTypeAt(int32_t index) = 0;

protected:
  ~GroupFace() = default;
};

class ModuleFace
{
public:
  // The group of the open module; none before a successful open and after the last close.
  virtual GroupFace* Group() = 0;
  virtual int32_t OpenCount() const = 0;
  // The host's processing quantum in frames, for processes made from now on;
  // 0 or less: the host gives none.
  virtual void SetHostQuantum(int32_t frames) = 0;
  // The module handle the library recorded when the module was attached.
  virtual void* AttachedModuleHandle() const = 0;
  // The record of what the plug-in told the library, one call a line.
  virtual int32_t RecordedCallCount() const = 0;
  // The call's line, valid until the record changes; "" outside the record.
  virtual const char* RecordedCall(int32_t index) const = 0;
  virtual void ClearRecord() = 0;

protected:
  ~ModuleFace() = default;
};
}  // namespace rtas_host
