#pragma once
// A process: one instance of an effect type on a track. The library makes
// it through the type's process creator, initialises it once at the host's
// sample rate, passes the host's blocks and control moves to it, asks it for
// its settings chunks and its custom view, and deletes it when the host lets
// go. The plug-in derives from CEffectProcessRTAS and overrides the
// protected operations below; the rest is the library's.
//
// Threads: [main] unless said; RenderBlock and Render on the host's audio thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "rtas-standin/CPluginControl.h"
#include "rtas-standin/HostFaces.h"

class CCustomView;

// The host's processing quantum for processes made from now on; 0 or less: none given.
void SetHostQuantumFrames(int32_t frames);
int32_t HostQuantumFrames();

class CEffectProcess : public rtas_host::ProcessFace
{
public:
  CEffectProcess();
  virtual ~CEffectProcess();
  CEffectProcess(const CEffectProcess&) = delete;
  CEffectProcess& operator=(const CEffectProcess&) = delete;

  // The library, when the type has made the process: its type and channels.
  void AttachToType(int32_t typeId, int32_t inputs, int32_t outputs);

  // ---- For the plug-in ----
  // The host's sample rate, known from the process's initialisation on.
  double GetSampleRate() const { return mSampleRate; }
  // The host's processing quantum in frames; 0 when the host gives none.
  int32_t GetHostQuantum() const { return mHostQuantum; }
  // Takes the control, also when the call raises; answers its index (from 1).
  int32_t AddControl(CPluginControl* control);
  void SetMasterBypassControl(int32_t index);
  // The control with that index, or none.
  CPluginControl* GetControl(int32_t index) const;
  int32_t GetControlValue(int32_t index) const;
  // [any] The plug-in moves a control itself (its editor, restored
  // settings): the host sees the new value; the plug-in is not called back.
  void SetControlValue(int32_t index, int32_t controlValue);
  // [any] The plug-in's editor begins and ends an edit of the control.
  void TouchControl(int32_t index);
  void ReleaseControl(int32_t index);
  // The plug-in's settings changed as a whole (a restored chunk).
  void CountSettingsChange();

  // ---- The host's face ----
  void Release() override;
  int32_t TypeId() const override { return mTypeId; }
  int32_t InputCount() const override { return mInputs; }
  int32_t OutputCount() const override { return mOutputs; }
  int16_t Initialize(double sampleRate) final;
  // A process of no RTAS kind renders silence.
  void RenderBlock(float* const* inputs, float* const* outputs, int32_t frames) override;
  int32_t ControlCount() const override { return static_cast<int32_t>(mControls.size()); }
  const rtas_host::ControlFace* ControlAt(int32_t index) const override { return GetControl(index); }
  int32_t MasterBypassControl() const override { return mMasterBypassControl; }
  int32_t ControlValue(int32_t index) const override { return GetControlValue(index); }
  bool MoveControl(int32_t index, int32_t controlValue) final;
  bool IsControlTouched(int32_t index) const override;
  int32_t SettingsChangeCount() const override { return mSettingsChanges.load(std::memory_order_relaxed); }
  // A process without chunks: none to count, every other request kChunkError.
  int16_t GetChunkCount(int32_t* count) override;
  int16_t GetChunkType(int32_t chunkNumber, int32_t* chunkType) override;
  int16_t GetChunkSize(int32_t chunkType, int32_t* size) override;
  int16_t GetChunk(int32_t chunkType, rtas_host::ChunkHeader* chunk) override;
  int16_t SetChunk(int32_t chunkType, const rtas_host::ChunkHeader* chunk) override;
  int16_t CompareChunk(int32_t chunkType, const rtas_host::ChunkHeader* chunk, bool* equal) override;
  rtas_host::ViewFace* OpenCustomView(void* parentWindow) final;
  void CloseCustomView() final;

protected:
  // ---- What the plug-in overrides ----
  // The library initialises the process: the sample rate is known; no
  // block has come yet. An override calls this first.
  virtual void InitializeProcess();
  // The host moved the control; its new value is GetControlValue(index).
  virtual void ControlValueChanged(int32_t /*index*/) {}
  // A new view for the host to show; none by default. The library owns it.
  virtual CCustomView* CreateCustomView() { return nullptr; }

  bool IsInitialized() const { return mInitialized.load(std::memory_order_acquire); }
  static void SilenceOutputs(float* const* outputs, int32_t count, int32_t frames);

private:
  int32_t mTypeId = 0;
  int32_t mInputs = 0;
  int32_t mOutputs = 0;
  int32_t mHostQuantum;
  double mSampleRate = 0.0;
  std::atomic<bool> mInitialized{false};
  std::vector<std::unique_ptr<CPluginControl>> mControls;
  int32_t mMasterBypassControl = 0;
  std::atomic<int32_t> mSettingsChanges{0};
  CCustomView* mView = nullptr;
};

class CEffectProcessRTAS : public CEffectProcess
{
public:
  CEffectProcessRTAS();
  // The plug-in's Render, once the process is initialised; silence before.
  void RenderBlock(float* const* inputs, float* const* outputs, int32_t frames) final;

protected:
  // [audio] One block: InputCount() inputs and OutputCount() outputs of
  // frames samples; an output may be its input.
  virtual void Render(float** inputs, float** outputs, int32_t frames) = 0;
};
