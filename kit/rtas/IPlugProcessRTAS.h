#pragma once
// The kit's RTAS process: what the library makes for each instance on a
// track. Its constructor creates the plug-in object through the
// deliverable's instance factory and takes the host's quantum as the block
// size (32 when the host gives none). Its initialisation adds the host
// controls ("Master Bypass" as control 1, parameter i as control i + 2),
// carries every current value into the processing state as a restore does,
// sets the sample rate and resets the processing once. It renders the
// host's blocks through the base (under PluginMutex, bypass included),
// applies the host's control moves, reads and writes the settings chunk,
// and makes the custom view. Destruction deletes the editor window object
// first, then the plug-in object.
//
// Threads: the host's main thread, except Render (audio thread) and
// ControlValueChanged (either); every path into the plug-in takes its lock.

#include <cstdint>
#include <memory>

#include "kit/rtas/IPlugRTAS.h"
#include "rtas-standin/CEffectProcess.h"

class IPlugCustomUI;
class CPluginControl_Discrete;
class CPluginControl_Linear;

// The deliverable's instance factory as the process reaches it: a new plug-in
// object, or none. Defined by the deliverable beside its effect group.
IPlugRTAS* CreateRtasPluginInstance();

class IPlugProcessRTAS : public CEffectProcessRTAS
{
public:
  static constexpr int32_t kDefaultBlockSize = 32;
  static constexpr int32_t kMasterBypassControl = 1;
  // The host control of parameter i is control i + kFirstParameterControl.
  static constexpr int32_t kFirstParameterControl = 2;
  static constexpr int32_t kMasterBypassId = 0x62797061;  // 'bypa'
  static constexpr const char* kMasterBypassNames = "Master Bypass\nMastrByp\nMByp\nByp";
  // The id of parameter i's host control is kParameterControlIdBase + i.
  static constexpr int32_t kParameterControlIdBase = 0x206C6420;
  // The settings chunk: a header the host keeps, then the parameter block.
  static constexpr int32_t kChunkHeaderSize = rtas_host::kChunkHeaderSize;

  // The product code becomes the plug-in's id: its settings chunk's type.
  // Raises when the plug-in object cannot be made.
  explicit IPlugProcessRTAS(int32_t productCode);
  ~IPlugProcessRTAS() override;

  IPlugRTAS* Plugin() const { return mPlugin.get(); }
  int32_t ProductCode() const { return mProductCode; }
  int32_t BlockSize() const { return mBlockSize; }

  // ---- From the plug-in's editor [main]: the parameter's host control follows ----
  void ParameterEditBegins(int paramIdx);
  void ParameterEdited(int paramIdx, double normalizedValue);
  void ParameterEditEnds(int paramIdx);

  // ---- Settings chunks: one chunk, of the product code's type; kNoError or kChunkError ----
  int16_t GetChunkCount(int32_t* count) override;
  int16_t GetChunkType(int32_t chunkNumber, int32_t* chunkType) override;
  int16_t GetChunkSize(int32_t chunkType, int32_t* size) override;
  // Writes the chunk's size into its first word and the parameter block
  // behind the header; the rest of the header stays the host's.
  int16_t GetChunk(int32_t chunkType, rtas_host::ChunkHeader* chunk) override;
  // Restores the block behind the header (the size word tells its length;
  // less than a whole block is refused and changes nothing), hands every
  // restored value to its host control and counts one settings change.
  int16_t SetChunk(int32_t chunkType, const rtas_host::ChunkHeader* chunk) override;
  // Whether the chunk's block holds the current values (within 1e-5 in float).
  int16_t CompareChunk(int32_t chunkType, const rtas_host::ChunkHeader* chunk, bool* equal) override;

protected:
  void InitializeProcess() override;
  void ControlValueChanged(int32_t index) override;
  void Render(float** inputs, float** outputs, int32_t frames) override;
  // An IPlugDigiView made from its description, with the editor window
  // attached; none without an editor.
  CCustomView* CreateCustomView() override;

private:
  void AddHostControls();
  int32_t ControlIndexOf(int paramIdx) const { return paramIdx + kFirstParameterControl; }
  // A parameter's plain value as its host control's value, and back:
  // whole-valued parameters through their discrete control, the others
  // through their linear control.
  int32_t ControlValueOf(int paramIdx, double plain) const;
  double PlainValueOf(int paramIdx, int32_t controlValue) const;

  int32_t mProductCode;
  int32_t mBlockSize;
  std::unique_ptr<IPlugRTAS> mPlugin;
  std::unique_ptr<IPlugCustomUI> mCustomUI;
};
